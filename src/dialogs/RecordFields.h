#pragma once
// The Alder's and Birch's records field by field, under the names the records
// use (KFactor, UnitsCode, ...): for printing a record as JSON and for setting
// one field from text on the command line.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "devices/CAlderDevice.h"
#include "devices/CBirchDevice.h"

template <class Record>
struct RecordField {
    using Member = std::variant<std::string Record::*, char Record::*, std::int32_t Record::*,
                                double Record::*>;
    std::string_view name;
    Member member;
    // The key of the setting command that writes it; empty for fields that
    // are only read.
    std::string_view settingKey;
};

std::span<const RecordField<AlderRecord>> AlderFields();
std::span<const RecordField<BirchRecord>> BirchFields();

template <class Record>
const RecordField<Record>* FindField(std::span<const RecordField<Record>> fields,
                                     std::string_view name) {
    for (const auto& field : fields)
        if (field.name == name) return &field;
    return nullptr;
}

// A field's value parsed from text: numbers in full ("2.5", "-1e3"; "2.5x" is
// not one), whole numbers in decimal or with 0x in hex, the input type as
// one of the characters s, p or 4.
using FieldValue = std::variant<char, std::int32_t, double>;
template <class Record>
std::optional<FieldValue> ParseFieldValue(const RecordField<Record>& field, std::string_view text);

template <class Record>
void StoreFieldValue(const RecordField<Record>& field, const FieldValue& value, Record& record);

// The field's value as text (numbers as the shortest text that reads back
// the same).
template <class Record>
std::string FieldText(const RecordField<Record>& field, const Record& record);

// `text` as a JSON string. Instrument texts are raw bytes: all but printable
// ASCII is escaped, so the output stays valid JSON and valid UTF-8
// whatever the instrument sent.
std::string JsonQuoted(std::string_view text);

// {"ModelText": "Alder", "KFactor": 2.5, ...}, in the record's order; numbers
// that are not finite are null.
std::string RecordJson(const AlderRecord& record);
std::string RecordJson(const BirchRecord& record);
