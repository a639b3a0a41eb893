/*
 * Turns a journal entry into per-field comparison rows and into CSV. JournalFieldRows gathers
 * every field name from as found, sent, totals before and as left, in first-seen order. It looks
 * each name up in every set, shows the values through ShownJournalValue, and flags a change by
 * comparing the raw JSON texts. JournalCsv repeats each entry's heading columns on every one of
 * its field rows and quotes each cell with CsvField.
 */
#include "journal/JournalTable.h"

#include <algorithm>

#include "settingsfile/JsonReader.h"

namespace {

// Linear lookup of the first value under name; nullptr when the set has no such field, which Shown
// turns into an empty cell.
const std::string* Find(const JournalValues& values, const std::string& name) {
    for (const auto& [field, value] : values)
        if (field == name) return &value;
    return nullptr;
}

std::string Shown(const std::string* json) {
    return json ? ShownJournalValue(*json) : std::string();
}

// A CSV field, quoted when it holds a separator, a quote or a line end.
std::string CsvField(const std::string& text) {
    // Text with no comma, quote, CR or LF goes out bare. Other text is wrapped in quotes with each
    // inner quote doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string ShownJournalValue(const std::string& json) {
    // Only text that starts with a quote and has room for a closing one is parsed. Numbers, true,
    // false and null come back as written, and so does a string that fails to parse.
    if (json.size() < 2 || json.front() != '"') return json;
    std::string error;
    const auto value = ParseJson(json, error);
    return value && value->kind == JsonValue::Kind::String ? value->text : json;
}

std::vector<JournalFieldRow> JournalFieldRows(const JournalEntry& entry) {
    const JournalIntent& in = entry.intent;
    // An entry with no outcome uses an empty as-left set, so an interrupted entry still lists its
    // fields, with empty as-left cells.
    const JournalValues none;
    const JournalValues& left = entry.outcome ? entry.outcome->asLeft : none;
    std::vector<std::string> names;
    // Collects names in first-seen order across the four sets; the find keeps each name once.
    for (const JournalValues* values : {&in.asFound, &in.sent, &in.totalsBefore, &left})
        for (const auto& [field, value] : *values)
            if (std::find(names.begin(), names.end(), field) == names.end()) names.push_back(field);
    std::vector<JournalFieldRow> rows;
    for (const std::string& name : names) {
        JournalFieldRow row;
        row.field = name;
        const std::string* found = Find(in.asFound, name);
        // A clear's before values are in totalsBefore, so the as-found cell falls back to them
        // when asFound lacks the field.
        if (!found) found = Find(in.totalsBefore, name);
        const std::string* sent = Find(in.sent, name);
        const std::string* after = Find(left, name);
        row.asFound = Shown(found);
        row.sent = Shown(sent);
        row.asLeft = Shown(after);
        // Compared as JSON, so that 2.5 and "2.5" stay apart.
        const std::string* now = after ? after : sent;
        // Example: found "13.5" with as left "14" is changed. With no as-left value, sent "14" is
        // compared instead. With no as-found value, nothing is marked changed.
        row.changed = found && now && *found != *now;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string JournalCsv(const std::vector<JournalEntry>& entries) {
    std::string out =
        "id,utc,local,operator,host,programVersion,operation,port,device,model,variant,"
        "instrumentVersion,serialNumber,n2Address,result,restoredFrom,field,asFound,sent,asLeft,"
        "changed\r\n";
    for (const JournalEntry& e : entries) {
        const JournalIntent& in = e.intent;
        const std::vector<std::string> head{e.id,
                                            e.utc,
                                            e.local,
                                            e.operatorName,
                                            e.host,
                                            e.programVersion,
                                            in.operation,
                                            in.port,
                                            in.device,
                                            in.model,
                                            in.variant,
                                            in.instrumentVersion,
                                            in.serialNumber,
                                            in.n2Address,
                                            e.Result(),
                                            in.restoredFrom};
        std::string prefix;
        // The sixteen heading cells are quoted once per entry and reused as the prefix of each of
        // its rows.
        for (const std::string& text : head) prefix += CsvField(text) + ",";
        auto rows = JournalFieldRows(e);
        // An entry with no fields still gets one row with empty field cells, so every entry
        // appears in the CSV.
        if (rows.empty()) rows.emplace_back();
        // changed is written as "yes" or left empty.
        for (const JournalFieldRow& row : rows)
            out += prefix + CsvField(row.field) + "," + CsvField(row.asFound) + "," +
                   CsvField(row.sent) + "," + CsvField(row.asLeft) + "," +
                   (row.changed ? "yes" : "") + "\r\n";
    }
    return out;
}
