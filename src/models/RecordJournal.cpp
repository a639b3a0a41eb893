#include "models/RecordJournal.h"

#include <algorithm>
#include <functional>

#include "settingsfile/JsonReader.h"

namespace {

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

JournalValues SettingsJournalValues(const SettingsRecord& record) {
    JournalValues values;
    const auto fields = record.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].IsSetting())
            values.emplace_back(fields[i].name, FieldValueJson(record.Get(i)));
    return values;
}

JournalValues SettingsJournalValues(const SettingsRecord& record, const std::string& recordJson) {
    const auto fields = record.Fields();
    return MembersOf(recordJson, [&](std::string_view name) {
        return std::any_of(fields.begin(), fields.end(), [&](const SettingsField& field) {
            return field.IsSetting() && field.name == name;
        });
    });
}

JournalValues RecordJsonValuesNamed(const std::string& recordJson, std::string_view part) {
    return MembersOf(recordJson, [&](std::string_view name) {
        return name.find(part) != std::string_view::npos;
    });
}

void TakeJournalIdentity(JournalIntent& intent, const std::string& recordJson) {
    const JournalValues identity = MembersOf(recordJson, [](std::string_view name) {
        return name == "Version" || name == "SerialNumber" || name == "N2Address";
    });
    for (const auto& [name, json] : identity) {
        const bool quoted = json.size() >= 2 && json.front() == '"';
        const std::string text = quoted ? json.substr(1, json.size() - 2) : json;
        if (name == "Version") intent.instrumentVersion = text;
        if (name == "SerialNumber") intent.serialNumber = text;
        if (name == "N2Address") intent.n2Address = text;
    }
}
