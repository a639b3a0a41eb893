#include "cli/CliJournal.h"

#include <cstdio>

#include "devices/RecordField.h"
#include "settingsfile/JsonReader.h"

namespace {

// Says once per run that the journal could not be written.
void WarnOnce(const std::string& why) {
    static bool said = false;
    if (said) return;
    said = true;
    std::fprintf(stderr,
                 "vantrel-cli: the change journal cannot be written (%s); the change "
                 "goes ahead without an entry\n",
                 why.c_str());
}

std::string ValueJson(const JsonValue& value) {
    switch (value.kind) {
        case JsonValue::Kind::Null:
            return "null";
        case JsonValue::Kind::Bool:
            return value.boolean ? "true" : "false";
        case JsonValue::Kind::Number:
            return value.text;
        case JsonValue::Kind::String:
            return JsonQuoted(value.text);
        default:
            return {};
    }
}

}  // namespace

JournalValues RecordJsonValues(const std::string& recordJson, bool (*keep)(std::string_view name)) {
    JournalValues values;
    std::string error;
    const auto record = ParseJson(recordJson, error);
    if (!record || record->kind != JsonValue::Kind::Object) return values;
    for (const JsonMember& member : record->members) {
        if (!keep(member.name)) continue;
        const std::string json = ValueJson(member.value);
        if (!json.empty()) values.emplace_back(member.name, json);
    }
    return values;
}

CliJournal::CliJournal(std::string operation, const CliTarget& target, const CSerialPort& port)
    : enabled_(ChangeJournal::Enabled()), journal_(ChangeJournal::DefaultFolder()) {
    intent_.operation = std::move(operation);
    if (target.demo) {
        intent_.port = "demo simulator";
    } else {
        intent_.port = "COM" + std::to_string(port.PortNumber());
        intent_.device = target.device;
    }
    if (target.model) intent_.model = std::string(InfoOf(*target.model).name);
    if (target.variant) intent_.variant = std::string(target.variant->cliName);
}

void CliJournal::TakeIdentity(const std::string& recordJson) {
    const JournalValues identity = RecordJsonValues(recordJson, [](std::string_view name) {
        return name == "Version" || name == "SerialNumber" || name == "N2Address";
    });
    for (const auto& [name, json] : identity) {
        const bool quoted = json.size() >= 2 && json.front() == '"';
        const std::string text = quoted ? json.substr(1, json.size() - 2) : json;
        if (name == "Version") intent_.instrumentVersion = text;
        if (name == "SerialNumber") intent_.serialNumber = text;
        if (name == "N2Address") intent_.n2Address = text;
    }
}

void CliJournal::Begin() {
    if (!enabled_) return;
    id_ = journal_.Begin(intent_);
    if (id_.empty()) WarnOnce(journal_.error());
}

void CliJournal::Finish(const std::string& result, const JournalValues& asLeft) {
    if (!enabled_ || id_.empty()) return;
    if (!journal_.Finish(id_, {result, asLeft})) WarnOnce(journal_.error());
}
