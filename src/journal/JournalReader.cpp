/*
 * Reads every journal-*.jsonl file in a folder, in file-name order, and rebuilds the entries line
 * by line. Each intent line becomes a new entry. Each outcome line with a known id is attached to
 * that entry through an id-to-index map that spans all files. A bad line is recorded in skipped
 * with its file and line number, and the read goes on. Bad lines include text that is not JSON, an
 * object without an id or a known event, an unknown or repeated id, and a values member that is
 * not a flat object of scalars. FilterJournal and FindJournalEntry then work on the entries this
 * returns.
 */
#include "journal/JournalReader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "devices/RecordField.h"
#include "platform/TextFile.h"
#include "settingsfile/JsonReader.h"

namespace {

// A member's string value, or empty when the member is absent or not a string, so a numeric "id"
// counts as no id.
std::string Text(const JsonValue& object, std::string_view name) {
    const JsonValue* member = object.Member(name);
    return member && member->kind == JsonValue::Kind::String ? member->text : std::string();
}

// A values object as names and JSON values; none when it is no object.
std::optional<JournalValues> Values(const JsonValue& object, std::string_view name) {
    const JsonValue* member = object.Member(name);
    // An absent member is an empty set of values rather than damage, so an intent without
    // totalsBefore still loads.
    if (!member) return JournalValues{};
    if (member->kind != JsonValue::Kind::Object) return std::nullopt;
    JournalValues values;
    for (const JsonMember& m : member->members) {
        const std::string json = ScalarJson(m.value);
        // ScalarJson gives empty for a nested object or array, and one such value marks the whole
        // member as damaged rather than dropping just that field.
        if (json.empty()) return std::nullopt;
        values.emplace_back(m.name, json);
    }
    return values;
}

// Lower-cases each byte with std::tolower; the cast to unsigned char first keeps bytes above 127
// from reaching it as negative values, which tolower does not accept.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

JournalRead ReadJournal(const std::string& folder) {
    JournalRead read;
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code error;
    // With the error_code form, a folder that cannot be opened yields no files and an empty read,
    // with read.error left empty.
    for (const auto& item : fs::directory_iterator(folder, error)) {
        const std::string name = item.path().filename().string();
        if (name.starts_with("journal-") && name.ends_with(".jsonl")) files.push_back(item.path());
    }
    // Sorting puts the files in name order, and byId is shared across them, so an outcome in a
    // later file can close an intent from an earlier one.
    std::sort(files.begin(), files.end());

    // Maps an entry id to its index in read.entries; entries are only ever appended, so the
    // indexes stay valid.
    std::map<std::string, std::size_t> byId;
    for (const fs::path& file : files) {
        std::string text;
        std::string why;
        const std::string name = file.filename().string();
        if (!vantrel::ReadTextFile(file.string(), text, why)) {
            read.error = "cannot read " + file.string() + ": " + why;
            // A later unreadable file overwrites error, so only the last one is named.
            continue;
        }
        std::size_t number = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string_view line(text.data() + start, end - start);
            // The cursor moves past the newline before any continue. number counts every line,
            // blank ones included, so reported line numbers match the file.
            start = end + 1;
            ++number;
            if (line.empty()) continue;
            const auto skip = [&](const std::string& reason) {
                read.skipped.push_back(name + " line " + std::to_string(number) + ": " + reason);
            };
            std::string parseError;
            const auto object = ParseJson(line, parseError);
            if (!object || object->kind != JsonValue::Kind::Object) {
                // A parse failure reports the parser's own message; valid JSON that is not an
                // object, such as an array, reads as not a journal entry.
                skip(object ? "not a journal entry" : parseError);
                continue;
            }
            const std::string id = Text(*object, "id");
            const std::string event = Text(*object, "event");
            if (id.empty() || (event != "intent" && event != "outcome")) {
                skip("not a journal entry");
                continue;
            }
            if (event == "outcome") {
                const auto found = byId.find(id);
                const auto asLeft = Values(*object, "asLeft");
                // An outcome must come after its intent in read order. One whose id is not yet
                // known, or whose asLeft is not a flat object, is skipped and leaves every entry
                // untouched.
                if (found == byId.end() || !asLeft) {
                    skip(found == byId.end() ? "an outcome of no entry" : "damaged values");
                    continue;
                }
                // A second outcome for the same id replaces the first, so the last one read wins.
                read.entries[found->second].outcome =
                    JournalOutcome{Text(*object, "result"), *asLeft};
                continue;
            }
            const auto asFound = Values(*object, "asFound");
            const auto sent = Values(*object, "sent");
            const auto totals = Values(*object, "totalsBefore");
            // The first intent with an id is kept, and a later one is skipped even when its values
            // are sound. Damage in any of the three value sets skips the whole line, and a
            // duplicate is reported as such ahead of damage.
            if (!asFound || !sent || !totals || byId.count(id)) {
                skip(byId.count(id) ? "an entry id seen before" : "damaged values");
                continue;
            }
            JournalEntry entry;
            entry.id = id;
            entry.utc = Text(*object, "utc");
            entry.local = Text(*object, "local");
            entry.operatorName = Text(*object, "operator");
            entry.host = Text(*object, "host");
            entry.programVersion = Text(*object, "programVersion");
            // Keeps the path, so a caller can tell which journal file holds the entry.
            entry.file = file.string();
            JournalIntent& in = entry.intent;
            in.operation = Text(*object, "operation");
            in.port = Text(*object, "port");
            in.device = Text(*object, "device");
            in.model = Text(*object, "model");
            in.variant = Text(*object, "variant");
            in.instrumentVersion = Text(*object, "instrumentVersion");
            in.serialNumber = Text(*object, "serialNumber");
            in.n2Address = Text(*object, "n2Address");
            in.restoredFrom = Text(*object, "restoredFrom");
            in.asFound = *asFound;
            in.sent = *sent;
            in.totalsBefore = *totals;
            // The index is taken before the push, so it is the new entry's position.
            byId[id] = read.entries.size();
            read.entries.push_back(std::move(entry));
        }
    }
    return read;
}

std::vector<JournalEntry> FilterJournal(const std::vector<JournalEntry>& entries,
                                        const JournalFilter& filter) {
    std::vector<JournalEntry> kept;
    const std::string model = Lower(filter.model);
    // Walks from the back, so with ReadJournal's order the kept entries come out newest first.
    // Each empty filter passes everything; model is compared case-blind, serial number exactly.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!model.empty() && Lower(it->intent.model) != model) continue;
        if (!filter.serialNumber.empty() && it->intent.serialNumber != filter.serialNumber)
            continue;
        // UTC stamps compare as text; a date alone is that day's start.
        if (!filter.since.empty() && it->utc < filter.since) continue;
        // Copies each kept entry, so the result does not refer back to entries.
        kept.push_back(*it);
    }
    return kept;
}

// Linear search returning a copy of the first entry with the id; ReadJournal never keeps two
// entries with one id.
std::optional<JournalEntry> FindJournalEntry(const std::vector<JournalEntry>& entries,
                                             const std::string& id) {
    for (const JournalEntry& entry : entries)
        if (entry.id == id) return entry;
    return std::nullopt;
}
