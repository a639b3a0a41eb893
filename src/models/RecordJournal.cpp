/*
 * Converts between what an instrument's record holds and the journal's lists of field names with
 * JSON scalar values. MembersOf is the shared step: it parses a record's JSON and keeps the
 * members a filter accepts, in the JSON's own order. The settings, name-match and identity readers
 * all use it. The rest builds port values, compares what was sent with what was read back, decides
 * whether an entry can be restored and writes its settings file, and reports identity mismatches.
 */
#include "models/RecordJournal.h"

#include <algorithm>
#include <functional>

#include "devices/RecordField.h"
#include "settingsfile/ConfigSnapshot.h"
#include "settingsfile/JsonReader.h"

namespace {

// These three names count as identity. TakeJournalIdentity copies them into the intent, and
// RestoreSettingsFile can leave them out.
bool IsIdentityName(std::string_view name) {
    return name == "Version" || name == "SerialNumber" || name == "N2Address";
}

// JSON that does not parse, or is not an object, gives an empty list and reports no error. A
// member for which ScalarJson gives an empty string is left out.
JournalValues MembersOf(const std::string& recordJson,
                        const std::function<bool(std::string_view)>& keep) {
    JournalValues values;
    std::string error;
    const auto record = ParseJson(recordJson, error);
    if (!record || record->kind != JsonValue::Kind::Object) return values;
    for (const JsonMember& member : record->members) {
        if (!keep(member.name)) continue;
        const std::string json = ScalarJson(member.value);
        if (!json.empty()) values.emplace_back(member.name, json);
    }
    return values;
}

}  // namespace

// Reads the record's current values, in field order, for the fields marked as settings only.
JournalValues SettingsJournalValues(const SettingsRecord& record) {
    JournalValues values;
    const auto fields = record.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].IsSetting())
            values.emplace_back(fields[i].name, FieldValueJson(record.Get(i)));
    return values;
}

// The values come from the JSON, not from the record. The record only supplies which names count
// as settings, checked by a linear scan for each member.
JournalValues SettingsJournalValues(const SettingsRecord& record, const std::string& recordJson) {
    const auto fields = record.Fields();
    return MembersOf(recordJson, [&](std::string_view name) {
        return std::any_of(fields.begin(), fields.end(), [&](const SettingsField& field) {
            return field.IsSetting() && field.name == name;
        });
    });
}

// A case-sensitive substring test, so "Total" keeps both "Total1" and "ResetTotal".
JournalValues RecordJsonValuesNamed(const std::string& recordJson, std::string_view part) {
    return MembersOf(recordJson, [&](std::string_view name) {
        return name.find(part) != std::string_view::npos;
    });
}

// A string value loses its surrounding quotes but is not unescaped; a number is kept as its JSON
// text. A name absent from the JSON leaves that intent field as it was.
void TakeJournalIdentity(JournalIntent& intent, const std::string& recordJson) {
    const JournalValues identity = MembersOf(recordJson, &IsIdentityName);
    for (const auto& [name, json] : identity) {
        const bool quoted = json.size() >= 2 && json.front() == '"';
        const std::string text = quoted ? json.substr(1, json.size() - 2) : json;
        if (name == "Version") intent.instrumentVersion = text;
        if (name == "SerialNumber") intent.serialNumber = text;
        if (name == "N2Address") intent.n2Address = text;
    }
}

namespace {

// Digits alone go in as a number; anything else as text.
std::string NumberOrText(const std::string& text) {
    // The limit of nine digits keeps stoi from overflowing. Leading zeros drop, so "007" becomes
    // 7. "Err" or a longer digit string is quoted as text.
    const bool digits = !text.empty() && text.size() <= 9 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    return digits ? std::to_string(std::stoi(text)) : JsonQuoted(text);
}

}  // namespace

JournalValues PortJournalValues(const std::string& address, const std::string& bitRate,
                                const std::string& format) {
    JournalValues values{{"Address", NumberOrText(address)}, {"BaudRate", NumberOrText(bitRate)}};
    if (!format.empty()) values.emplace_back("Format", JsonQuoted(format));
    return values;
}

// The comparison is textual. Each sent name must appear in `left` with identical JSON, so a
// missing name counts as not taken and extra names in `left` are ignored. For example, sending
// Address 5 and BaudRate 9600 and reading back Address 5 and BaudRate 19200 gives "failed: the
// instrument did not take BaudRate". An empty `sent` gives "done".
std::string ReadBackResult(const JournalValues& sent, const JournalValues& left) {
    std::string missed;
    for (const auto& one : sent) {
        const auto held = std::find_if(left.begin(), left.end(),
                                       [&](const auto& l) { return l.first == one.first; });
        if (held != left.end() && held->second == one.second) continue;
        missed += (missed.empty() ? "" : ", ") + one.first;
    }
    return missed.empty() ? "done" : "failed: the instrument did not take " + missed;
}

std::optional<std::string> RestoreRefusal(const JournalEntry& entry) {
    const std::string& operation = entry.intent.operation;
    // Port and N2 changes are refused first, even when the entry holds as-found values.
    if (operation == "port-settings" || operation == "n2-address")
        return "entry " + entry.id + " changed a network " +
               (operation == "n2-address" ? "address" : "port") +
               ", which is no settings record; set it back with " +
               (operation == "n2-address" ? "n2-set-address" : "port-settings");
    if (entry.intent.asFound.empty())
        return "entry " + entry.id + " (" + (operation.empty() ? "a change" : operation) +
               ") holds no settings as found: there is nothing to restore";
    return std::nullopt;
}

// Builds the file text by concatenation. The fields keep their as-found order, and the model and
// variant are quoted as strings.
std::string RestoreSettingsFile(const JournalEntry& entry, bool withIdentity) {
    JournalValues fields;
    for (const auto& field : entry.intent.asFound)
        if (withIdentity || !IsIdentityName(field.first)) fields.push_back(field);
    return "{\"schema\": " + std::to_string(kSnapshotSchema) +
           ", \"model\": " + JsonQuoted(entry.intent.model) +
           ", \"variant\": " + JsonQuoted(entry.intent.variant) +
           ", \"fields\": " + JournalValuesJson(fields) + "}";
}

// An empty value in the entry skips that comparison, and an empty current value is shown as
// "none". The order is always serial number, then version, then N2 address.
std::vector<std::string> IdentityDifferences(const JournalIntent& entry, const JournalIntent& now) {
    std::vector<std::string> differences;
    const auto compare = [&](const char* what, const std::string& then, const std::string& found) {
        if (!then.empty() && then != found)
            differences.push_back(std::string(what) + " " + (found.empty() ? "none" : found) +
                                  " (the entry's " + then + ")");
    };
    compare("serial number", entry.serialNumber, now.serialNumber);
    compare("version", entry.instrumentVersion, now.instrumentVersion);
    compare("N2 address", entry.n2Address, now.n2Address);
    return differences;
}
