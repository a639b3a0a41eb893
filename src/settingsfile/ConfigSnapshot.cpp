/*
 * Writes a record as a JSON settings document and loads one back into a record of the same model
 * and variant. SnapshotJson emits every field in record order, with non-finite doubles as quoted
 * words. LoadSnapshot parses with ParseJson, checks the schema and identity, converts each setting
 * to the type the record holds now, and only then sets them all. FieldValues and
 * SettingDifferences let a caller take the values before a load and list the settings that changed
 * afterwards.
 */
#include "settingsfile/ConfigSnapshot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "settingsfile/JsonReader.h"

namespace {

// JSON has no NaN or infinity, and an instrument may report them: they are
// kept as these words so that a file gives back exactly what was saved.
constexpr std::string_view kNotANumber = "nan";
constexpr std::string_view kInfinity = "inf";
constexpr std::string_view kMinusInfinity = "-inf";

// NaN is written as kNotANumber, positive infinity as kInfinity and negative infinity as
// kMinusInfinity, each quoted; ConvertLike reads them back.
std::string ValueJson(const FieldValue& value) {
    if (const double* d = std::get_if<double>(&value); d && !std::isfinite(*d))
        return JsonQuoted(std::isnan(*d) ? kNotANumber : (*d > 0 ? kInfinity : kMinusInfinity));
    return FieldValueJson(value);
}

// The first field named Version, as text; empty when the record has none.
std::string Firmware(const RecordAccess& record) {
    for (std::size_t i = 0; i < record.FieldCount(); ++i)
        if (record.FieldName(i) == "Version") return FieldValueText(record.Get(i));
    return {};
}

// The whole text must parse: "12x" gives none, and so does "1.5" for an integer type. An int32
// text out of range also fails in from_chars.
template <class T>
std::optional<T> NumberOf(const std::string& text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The file's value as the field's own type (the type the record holds now);
// none when the file holds something else there.
std::optional<FieldValue> ConvertLike(const FieldValue& like, const JsonValue& json) {
    using Kind = JsonValue::Kind;
    if (std::holds_alternative<std::string>(like)) {
        if (json.kind != Kind::String) return std::nullopt;
        return FieldValue(json.text);
    }
    // A one-character string gives that character and an empty string gives '\0'; longer strings
    // are refused.
    if (std::holds_alternative<char>(like)) {
        if (json.kind != Kind::String || json.text.size() > 1) return std::nullopt;
        return FieldValue(json.text.empty() ? '\0' : json.text.front());
    }
    // Numbers that do not fit int32, such as 3000000000, are refused by NumberOf.
    if (std::holds_alternative<std::int32_t>(like)) {
        if (json.kind != Kind::Number) return std::nullopt;
        const auto i = NumberOf<std::int32_t>(json.text);
        if (!i) return std::nullopt;
        return FieldValue(*i);
    }
    // Any other kind the record holds is read as a double. From a string it takes only one of the
    // three words; otherwise it takes a number.
    if (json.kind == Kind::String) {
        if (json.text == kNotANumber) return FieldValue(std::numeric_limits<double>::quiet_NaN());
        if (json.text == kInfinity) return FieldValue(std::numeric_limits<double>::infinity());
        if (json.text == kMinusInfinity)
            return FieldValue(-std::numeric_limits<double>::infinity());
        return std::nullopt;
    }
    if (json.kind != Kind::Number) return std::nullopt;
    const auto d = NumberOf<double>(json.text);
    if (!d) return std::nullopt;
    return FieldValue(*d);
}

// NaN never equals NaN, so two NaNs are taken as the same here; without this a NaN setting would
// always show as changed.
bool SameValue(const FieldValue& a, const FieldValue& b) {
    const double* da = std::get_if<double>(&a);
    const double* db = std::get_if<double>(&b);
    if (da && db && std::isnan(*da) && std::isnan(*db)) return true;
    return a == b;
}

// Names separated by commas: {"a", "b"} gives "a, b".
std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// Model names in any letter case, as `--model` takes them ("alder").
bool SameModelName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// The index of the first field with that name.
std::optional<std::size_t> FieldIndex(const RecordAccess& record, std::string_view name) {
    for (std::size_t i = 0; i < record.FieldCount(); ++i)
        if (record.FieldName(i) == name) return i;
    return std::nullopt;
}

SnapshotLoad Damaged(const std::string& why) {
    SnapshotLoad load;
    load.error =
        "The file is not a settings file that can be read (" + why + "). Nothing was loaded.";
    return load;
}

}  // namespace

// Every field is written, read-only ones included; LoadSnapshot later skips those.
std::string SnapshotJson(const RecordIdentity& identity, const RecordAccess& record) {
    std::string out = "{\n";
    out += "  \"schema\": " + std::to_string(kSnapshotSchema) + ",\n";
    out += "  \"model\": " + JsonQuoted(identity.model) + ",\n";
    out += "  \"variant\": " + JsonQuoted(identity.variant) + ",\n";
    out += "  \"firmware\": " + JsonQuoted(Firmware(record)) + ",\n";
    out += "  \"fields\": {";
    for (std::size_t i = 0; i < record.FieldCount(); ++i) {
        out += i == 0 ? "\n" : ",\n";
        out += "    " + JsonQuoted(record.FieldName(i)) + ": " + ValueJson(record.Get(i));
    }
    out += "\n  }\n}\n";
    return out;
}

SnapshotLoad LoadSnapshot(std::string_view text, const RecordIdentity& expected,
                          RecordAccess& record) {
    std::string error;
    const auto document = ParseJson(text, error);
    if (!document) return Damaged(error);
    if (document->kind != JsonValue::Kind::Object) return Damaged("not a JSON object");
    const JsonValue* schema = document->Member("schema");
    const JsonValue* model = document->Member("model");
    const JsonValue* variant = document->Member("variant");
    const JsonValue* fields = document->Member("fields");
    if (!schema || schema->kind != JsonValue::Kind::Number) return Damaged("no schema number");
    if (!model || model->kind != JsonValue::Kind::String) return Damaged("no model");
    if (!fields || fields->kind != JsonValue::Kind::Object) return Damaged("no fields");
    // The schema text must be a whole integer, so "1.0" is refused as a bad schema number; a
    // schema above kSnapshotSchema is refused as well.
    const auto schemaNumber = NumberOf<int>(schema->text);
    if (!schemaNumber || *schemaNumber < 1) return Damaged("bad schema number");
    if (*schemaNumber > kSnapshotSchema)
        return Damaged("written by a newer version, schema " + schema->text);

    SnapshotLoad load;
    load.identity.model = model->text;
    if (variant && variant->kind == JsonValue::Kind::String) load.identity.variant = variant->text;
    if (const JsonValue* firmware = document->Member("firmware");
        firmware && firmware->kind == JsonValue::Kind::String)
        load.firmware = firmware->text;
    // The model matches in any letter case and the variant must match exactly. On a mismatch the
    // file's identity and firmware are already filled in for the message, and loaded stays false.
    if (!SameModelName(load.identity.model, expected.model) ||
        load.identity.variant != expected.variant) {
        load.error = "The file holds the settings of the " + load.identity.Describe() +
                     ", not of the " + expected.Describe() + ". Nothing was loaded.";
        return load;
    }

    // Every value is converted before any is set, so that one bad value
    // leaves the record as it was.
    std::vector<std::pair<std::size_t, FieldValue>> values;
    std::vector<std::string> unknown;
    std::vector<bool> inFile(record.FieldCount(), false);
    // Read-only fields are marked as present but never converted, so their file values cannot
    // refuse the file. A name that appears twice in the file is converted twice and both are set
    // in file order, so the last one wins.
    for (const auto& [name, json] : fields->members) {
        const auto index = FieldIndex(record, name);
        if (!index) {
            unknown.push_back(name);
            continue;
        }
        inFile[*index] = true;
        if (!record.IsSetting(*index)) continue;
        auto value = ConvertLike(record.Get(*index), json);
        if (!value) return Damaged("the value of " + name + " is not of its kind");
        values.emplace_back(*index, std::move(*value));
    }
    for (auto& [index, value] : values) record.Set(index, value);

    // Settings the file did not name keep their values and are listed in a note, as are the file's
    // names that the record lacks.
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < record.FieldCount(); ++i)
        if (record.IsSetting(i) && !inFile[i]) missing.emplace_back(record.FieldName(i));
    if (!unknown.empty())
        load.notes.push_back("Ignored fields the " + expected.Describe() +
                             " does not have: " + Joined(unknown));
    if (!missing.empty())
        load.notes.push_back("Not in the file, left as they were: " + Joined(missing));
    load.loaded = true;
    return load;
}

std::vector<FieldValue> FieldValues(const RecordAccess& record) {
    std::vector<FieldValue> values;
    for (std::size_t i = 0; i < record.FieldCount(); ++i) values.push_back(record.Get(i));
    return values;
}

std::vector<SettingDifference> SettingDifferences(const std::vector<FieldValue>& before,
                                                  const RecordAccess& after) {
    std::vector<SettingDifference> differences;
    // Runs over the shorter of the two, and read-only fields are never reported.
    for (std::size_t i = 0; i < after.FieldCount() && i < before.size(); ++i) {
        if (!after.IsSetting(i)) continue;
        const FieldValue now = after.Get(i);
        if (SameValue(before[i], now)) continue;
        differences.push_back(
            {std::string(after.FieldName(i)), FieldValueText(before[i]), FieldValueText(now)});
    }
    return differences;
}
