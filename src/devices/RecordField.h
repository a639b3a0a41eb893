#pragma once
// A record described field by field: the names the record uses (KFactor,
// UnitsCode, ...), where a full read finds each value and how it is decoded,
// and how a setting travels to the instrument. One table per record, beside
// its driver, drives the driver's read and write, the JSON of a record and
// the command line's FIELD=VALUE.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "devices/AllowedValues.h"
#include "devices/ReplyHelpers.h"

// A field's value, whatever the record keeps it as.
using FieldValue = std::variant<std::string, char, std::int32_t, double>;

// How one setting travels: read from a user's text, checked, put on the
// wire, and compared with what the instrument reports after the write.
struct FieldCodec {
    // The value `text` stands for; none when it is no value of this field.
    std::optional<FieldValue> (*parse)(std::string_view text);
    // Why `value` cannot go out under `key` as it stands (the wire form
    // would change it beyond rounding); none when it can.
    std::optional<std::string> (*refusal)(std::string_view key, const FieldValue& value);
    // The setting command, CR included.
    std::string (*command)(std::string_view key, const FieldValue& value);
    // Whether the instrument holds what was sent.
    bool (*sameAfterWrite)(std::string_view key, const FieldValue& sent, const FieldValue& read);
    // How the wire form rounds `value`, when it does ("goes out as ...").
    std::optional<std::string> (*rounding)(std::string_view key, const FieldValue& value);
    // The instrument keeps the number in single precision, which holds
    // every whole number only up to 16777216: a larger one someone chooses
    // may be kept as another (99999999 as 100000000).
    bool keptInSinglePrecision = false;
};

template <class Record>
struct RecordField {
    std::string_view name;
    FieldValue (*get)(const Record&);
    void (*set)(Record&, const FieldValue&);
    // Where a full read finds the value: the text before it ("\r\nk="). A
    // field with a decoder and no key is decoded from the whole reply.
    std::string_view replyKey;
    // Turns the reply's text into the value; null for a field the full read
    // does not fill from the reply.
    FieldValue (*decode)(std::string_view text) = nullptr;
    // The setting command's key ("k"); empty for a field that is only read.
    std::string_view settingKey = {};
    const FieldCodec* codec = nullptr;
    // The values the instrument takes (see AllowedValues.h); null for a
    // setting that takes whatever its command carries.
    const AllowedValues* allowed = nullptr;
    // The same as the record says of its instrument (a variant's own list);
    // null when `allowed` holds for every record. Returns a subset of
    // `allowed`, `allowed` itself, or, for an instrument that lacks the
    // setting altogether, the one value it holds for it (a row saying so).
    const AllowedValues* (*allowedFor)(const Record&) = nullptr;
    // What a setting takes, in words for the command line's help ("s, p or
    // 4"), where no `allowed` says it; empty where nothing is said beyond
    // its name.
    std::string_view takes = {};

    bool IsSetting() const { return codec != nullptr && !settingKey.empty(); }
    const AllowedValues* AllowedFor(const Record& record) const {
        return allowedFor ? allowedFor(record) : allowed;
    }
};

// Access to one member through a FieldValue of the member's own type.
template <auto Member>
struct MemberAccess;
template <class R, class T, T R::*Member>
struct MemberAccess<Member> {
    using Record = R;
    static FieldValue Get(const R& record) { return FieldValue(record.*Member); }
    static void Set(R& record, const FieldValue& value) {
        if (const T* v = std::get_if<T>(&value)) record.*Member = *v;
    }
};

// A table row for `Member`.
template <auto Member>
constexpr RecordField<typename MemberAccess<Member>::Record> Field(
    std::string_view name, std::string_view replyKey = {},
    FieldValue (*decode)(std::string_view) = nullptr, std::string_view settingKey = {},
    const FieldCodec* codec = nullptr, const AllowedValues* allowed = nullptr,
    const AllowedValues* (*allowedFor)(const typename MemberAccess<Member>::Record&) = nullptr) {
    return {name,
            &MemberAccess<Member>::Get,
            &MemberAccess<Member>::Set,
            replyKey,
            decode,
            settingKey,
            codec,
            allowed,
            allowedFor};
}

// A table row for `Member` whose help says in words what it takes.
template <auto Member>
constexpr RecordField<typename MemberAccess<Member>::Record> Field(
    std::string_view name, std::string_view replyKey, FieldValue (*decode)(std::string_view),
    std::string_view settingKey, const FieldCodec* codec, std::string_view takes) {
    auto field = Field<Member>(name, replyKey, decode, settingKey, codec);
    field.takes = takes;
    return field;
}

// The row of a list setting that `value` stands for: a row whose value it is
// as single precision holds it, or one whose command goes out the same;
// none when no row does (or the setting is a range).
std::optional<std::size_t> AllowedRowOf(const AllowedValues& allowed, const FieldCodec& codec,
                                        std::string_view key, const FieldValue& value);
// Why `value` is not one the setting takes ("must be one of ..."); none when
// it is.
std::optional<std::string> AllowedRefusal(const AllowedValues& allowed, const FieldCodec& codec,
                                          std::string_view key, const FieldValue& value);

// Why a value someone chose cannot be held as chosen: it is none of the
// values `allowed` declares (null: no declaration), or it is a whole number
// the instrument's single precision would keep as another. None when it can.
// A value the instrument already holds is not asked: it goes back as it is.
std::optional<std::string> ChosenValueRefusal(const AllowedValues* allowed,
                                              const FieldCodec& codec, std::string_view key,
                                              const FieldValue& value);
// True when a chosen value of the setting may be refused (see above).
inline bool MayRefuseAChoice(const AllowedValues* allowed, const FieldCodec* codec) {
    return allowed != nullptr || (codec && codec->keptInSinglePrecision);
}

// The refusal of `value` for the field of `record` as a value someone chose;
// none for a field that takes whatever its command carries.
template <class Record>
std::optional<std::string> FieldAllowedRefusal(const RecordField<Record>& field,
                                               const Record& record, const FieldValue& value) {
    if (!field.codec) return std::nullopt;
    return ChosenValueRefusal(field.AllowedFor(record), *field.codec, field.settingKey, value);
}

// What each record type brings: its field table and the order in which its
// driver writes the settings. Specialised beside each driver.
template <class Record>
struct RecordTraits;

template <class Record>
std::span<const RecordField<Record>> FieldsOf() {
    return RecordTraits<Record>::Fields();
}

template <class Record>
const RecordField<Record>* FindField(std::string_view name) {
    for (const auto& field : FieldsOf<Record>())
        if (field.name == name) return &field;
    return nullptr;
}

// Fills the record from a full reply, field by field in table order; stops
// with kReadIncomplete at the first key that is missing, empty or
// unterminated (earlier fields keep their new values).
template <class Record>
int StoreReplyFields(std::string_view reply, Record& record) {
    std::string value;
    for (const auto& field : FieldsOf<Record>()) {
        if (!field.decode) continue;
        if (field.replyKey.empty()) {
            field.set(record, field.decode(reply));
            continue;
        }
        if (ExtractReplyField(field.replyKey, reply, value) == 0) return kReadIncomplete;
        field.set(record, field.decode(value));
    }
    return kReadOk;
}

// The setting commands of a record, in the driver's write order.
template <class Record>
std::vector<std::string> SettingCommands(const Record& record) {
    std::vector<std::string> commands;
    for (std::string_view name : RecordTraits<Record>::WriteOrder()) {
        const RecordField<Record>* field = FindField<Record>(name);
        commands.push_back(field->codec->command(field->settingKey, field->get(record)));
    }
    return commands;
}

// A value as text: strings as they are, numbers as the shortest text that
// reads back the same.
std::string FieldValueText(const FieldValue& value);
// A value as JSON: strings escaped (see JsonQuoted), a character as a string
// ("" for none), numbers that are not finite as null.
std::string FieldValueJson(const FieldValue& value);

// `text` as a JSON string. Instrument texts are raw bytes: all but printable
// ASCII is escaped, so the output stays valid JSON and valid UTF-8
// whatever the instrument sent.
std::string JsonQuoted(std::string_view text);

// {"ModelText": "Alder", "KFactor": 2.5, ...}, in the record's order.
template <class Record>
std::string RecordJson(const Record& record) {
    std::string out = "{";
    for (const auto& field : FieldsOf<Record>()) {
        if (out.size() > 1) out += ", ";
        out += JsonQuoted(field.name) + ": " + FieldValueJson(field.get(record));
    }
    return out + "}";
}
