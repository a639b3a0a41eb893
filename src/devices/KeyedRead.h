#pragma once
// Reads for records whose reply keys depend on what the instrument is (a
// variant, a read mode): the record's field table gives each field's decoder,
// and a list of (field, key) pairs gives the keys of one kind of reply, in
// the order they are looked up.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "devices/RecordField.h"
#include "devices/ReplyHelpers.h"

struct KeyedField {
    std::string_view field;  // name in the record's table
    std::string_view key;    // the text before the value ("\r\nk=")
    // A text the instrument may hold empty (a label the user cleared): an
    // empty value is read as empty rather than as a missing key.
    bool mayBeEmpty = false;
};

// Fills the listed fields from `reply` in list order; kReadIncomplete at the
// first key that is missing, empty (unless it may be), unterminated or
// longer than `maxLength` (earlier fields keep their new values).
template <class Record>
int StoreKeyedFields(std::string_view reply, std::span<const KeyedField> keys, Record& record,
                     std::size_t maxLength) {
    for (const KeyedField& keyed : keys) {
        const RecordField<Record>* field = FindField<Record>(keyed.field);
        if (!field || !field->decode) continue;
        const std::optional<std::string_view> value = FindReplyValue(keyed.key, reply, maxLength);
        if (!value || (value->empty() && !keyed.mayBeEmpty)) return kReadIncomplete;
        field->set(record, field->decode(*value));
    }
    return kReadOk;
}

// The setting command of one named field, by the field's codec.
template <class Record>
std::string FieldCommand(const Record& record, std::string_view name) {
    const RecordField<Record>* field = FindField<Record>(name);
    return field->codec->command(field->settingKey, field->get(record));
}
