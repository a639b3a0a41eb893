/*
 * Builds the two kinds of journal line as single-line JSON objects. IntentLine writes fixed
 * members in a fixed order, and adds restoredFrom and totalsBefore only when they are not empty.
 * OutcomeLine writes the id, a UTC stamp, the result and the values left. Named values go through
 * JournalValuesJson, which puts a value in as raw JSON only when it parses as one scalar with no
 * line break, and quotes it otherwise.
 */
#include "journal/JournalEntry.h"

#include "devices/RecordField.h"
#include "settingsfile/JsonReader.h"

namespace {

std::string Member(std::string_view name, const std::string& text) {
    return JsonQuoted(name) + ":" + JsonQuoted(text);
}

}  // namespace

std::string ScalarJson(const JsonValue& value) {
    switch (value.kind) {
        case JsonValue::Kind::Null:
            return "null";
        case JsonValue::Kind::Bool:
            return value.boolean ? "true" : "false";
        case JsonValue::Kind::Number:
            // The number's text is written as it was parsed, keeping its own digits.
            return value.text;
        case JsonValue::Kind::String:
            return JsonQuoted(value.text);
        // Objects, arrays and any other kind give empty text.
        default:
            return {};
    }
}

std::string JournalValuesJson(const JournalValues& values) {
    std::string out = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ",";
        // A value that is not one JSON value goes in as a string, so that
        // no value can break the line or add members to it.
        const std::string& value = values[i].second;
        std::string error;
        const auto parsed = ParseJson(value, error);
        // A parsed scalar such as "2.5" or "null" goes in bare, while "[1]" or an object is
        // quoted. A CR or LF would split the JSON Lines record, so such a value is quoted even
        // when it parses.
        const bool whole = parsed && parsed->kind != JsonValue::Kind::Object &&
                           parsed->kind != JsonValue::Kind::Array &&
                           value.find_first_of("\r\n") == std::string::npos;
        out += JsonQuoted(values[i].first) + ":" + (whole ? value : JsonQuoted(value));
    }
    return out + "}";
}

std::string IntentLine(const JournalEntry& entry) {
    const JournalIntent& in = entry.intent;
    std::string line =
        "{" + Member("id", entry.id) + "," + Member("event", "intent") + "," +
        Member("utc", entry.utc) + "," + Member("local", entry.local) + "," +
        Member("operator", entry.operatorName) + "," + Member("host", entry.host) + "," +
        Member("programVersion", entry.programVersion) + "," + Member("operation", in.operation) +
        "," + Member("port", in.port) + "," + Member("device", in.device) + "," +
        Member("model", in.model) + "," + Member("variant", in.variant) + "," +
        Member("instrumentVersion", in.instrumentVersion) + "," +
        Member("serialNumber", in.serialNumber) + "," + Member("n2Address", in.n2Address);
    // Identity members always appear, even as empty strings, but an empty restoredFrom is left
    // out.
    if (!in.restoredFrom.empty()) line += "," + Member("restoredFrom", in.restoredFrom);
    line += ",\"asFound\":" + JournalValuesJson(in.asFound);
    line += ",\"sent\":" + JournalValuesJson(in.sent);
    if (!in.totalsBefore.empty()) line += ",\"totalsBefore\":" + JournalValuesJson(in.totalsBefore);
    return line + "}";
}

std::string OutcomeLine(const std::string& id, const std::string& utc,
                        const JournalOutcome& outcome) {
    return "{" + Member("id", id) + "," + Member("event", "outcome") + "," + Member("utc", utc) +
           "," + Member("result", outcome.result) +
           ",\"asLeft\":" + JournalValuesJson(outcome.asLeft) + "}";
}
