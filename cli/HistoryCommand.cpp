// vantrel-cli history: what the program changed on instruments, from the
// change journal, newest first.
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "devices/RecordField.h"
#include "journal/ChangeJournal.h"
#include "journal/JournalReader.h"

namespace {

// Printed to stdout for --help, and to stderr after a usage error.
const char* const kUsage =
    "usage: vantrel-cli history [--model NAME] [--serial S] [--since DATE] [--json]\n"
    "  lists the changes the program made to instruments (parameter Send, set,\n"
    "  clear, N2 addresses, network ports, temperature zeroing, restore), newest\n"
    "  first, from the change journal in the user's data folder. DATE is\n"
    "  YYYY-MM-DD (UTC) or a full UTC time (2026-12-17T08:25:12Z).\n";

// Returns 2, the usage exit code, so callers can write "return Usage(...)".
int Usage(const std::string& why) {
    std::fprintf(stderr, "vantrel-cli history: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// Checks the shape only, not the ranges: exactly 10 characters "YYYY-MM-DD", or exactly 20
// characters "YYYY-MM-DDTHH:MM:SSZ". So "2026-13-45" passes, and so does a date followed by a time
// without its Z only if it is 20 long.
bool IsDate(const std::string& text) {
    // The lambda checks the bounds itself, so a short text fails it instead of being indexed past
    // its end.
    const auto digits = [&](std::size_t at, std::size_t n) {
        for (std::size_t i = at; i < at + n; ++i)
            if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
        return true;
    };
    const bool day = text.size() >= 10 && digits(0, 4) && text[4] == '-' && digits(5, 2) &&
                     text[7] == '-' && digits(8, 2);
    if (text.size() == 10) return day;
    // The size test comes before text[10], so a length other than 10 or 20 is rejected without
    // reading past the end.
    return day && text.size() == 20 && text[10] == 'T' && digits(11, 2) && text[13] == ':' &&
           digits(14, 2) && text[16] == ':' && digits(17, 2) && text[19] == 'Z';
}

// A value as a person reads it: a string without its quotes.
std::string Shown(const std::string& json) {
    // Only one surrounding pair of quotes is removed, for example "\"abc\"" becomes abc; escapes
    // inside are kept. A lone quote, being shorter than 2, is shown as it is.
    if (json.size() >= 2 && json.front() == '"' && json.back() == '"')
        return json.substr(1, json.size() - 2);
    return json;
}

// Returns the first field of that name, or null when the list lacks it.
const std::string* ValueOf(const JournalValues& values, const std::string& name) {
    for (const auto& [field, value] : values)
        if (field == name) return &value;
    return nullptr;
}

void PrintEntry(const JournalEntry& e) {
    const JournalIntent& in = e.intent;
    // The "serial ..." string is a temporary that lives until printf returns, so its c_str stays
    // valid for the call.
    std::printf(
        "%s  %s  %s%s%s  %s  %s  [%s]\n", e.local.c_str(), in.operation.c_str(), in.model.c_str(),
        in.variant.empty() ? "" : "/", in.variant.c_str(),
        in.serialNumber.empty() ? "(no serial number)" : ("serial " + in.serialNumber).c_str(),
        in.port.c_str(), e.Result().c_str());
    std::printf("    id %s, by %s on %s\n", e.id.c_str(), e.operatorName.c_str(), e.host.c_str());
    if (!in.restoredFrom.empty())
        std::printf("    restores what entry %s found\n", in.restoredFrom.c_str());
    for (const auto& [field, sent] : in.sent) {
        const std::string* found = ValueOf(in.asFound, field);
        // With no outcome recorded there is no as-left value, so "(holds ...)" is never printed.
        const std::string* left = e.outcome ? ValueOf(e.outcome->asLeft, field) : nullptr;
        std::printf("    %s: %s -> %s", field.c_str(), found ? Shown(*found).c_str() : "?",
                    Shown(sent).c_str());
        // The actual value is shown only where it differs from what was sent. For example, found
        // 10, sent 12 and left 10 prints "10 -> 12 (holds 10)".
        if (left && *left != sent) std::printf(" (holds %s)", Shown(*left).c_str());
        std::printf("\n");
    }
    // A change whose values the instrument works out itself (the zeroing of
    // temperature corrections): what it held before and after.
    if (in.sent.empty()) {
        // Each as-found field is shown with its as-left value, or "?" when there is no outcome or
        // no such field.
        for (const auto& [field, found] : in.asFound) {
            const std::string* left = e.outcome ? ValueOf(e.outcome->asLeft, field) : nullptr;
            std::printf("    %s: %s -> %s\n", field.c_str(), Shown(found).c_str(),
                        left ? Shown(*left).c_str() : "?");
        }
    }
    for (const auto& [field, value] : in.totalsBefore)
        std::printf("    %s before the clear: %s\n", field.c_str(), Shown(value).c_str());
}

}  // namespace

// The options may come in any order. A repeated --model, --serial or --since overrides the earlier
// one, and --help stops parsing wherever it appears.
int RunHistory(const CliArgs& args) {
    JournalFilter filter;
    bool json = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--json") {
            json = true;
            continue;
        }
        if (arg != "--model" && arg != "--serial" && arg != "--since")
            return Usage("unknown argument '" + arg + "'");
        if (i + 1 >= args.size()) return Usage(arg + " needs a value");
        const std::string& value = args[++i];
        if (arg == "--model") {
            const auto model = ModelByAnyName(value);
            if (!model) return Usage("no model called '" + value + "'");
            // The model's canonical info name is stored, so any name ModelByAnyName accepts
            // filters the same way.
            filter.model = std::string(InfoOf(*model).name);
        } else if (arg == "--serial") {
            filter.serialNumber = value;
        } else {
            if (!IsDate(value)) return Usage("'" + value + "' is no date (YYYY-MM-DD)");
            filter.since = value;
        }
    }

    const std::string folder = ChangeJournal::DefaultFolder();
    const JournalRead read = ReadJournal(folder);
    // Skipped entries and read errors are reported on stderr, but the command still exits 0 with
    // whatever entries were read.
    for (const std::string& skipped : read.skipped)
        std::fprintf(stderr, "vantrel-cli history: skipped %s\n", skipped.c_str());
    if (!read.error.empty()) std::fprintf(stderr, "vantrel-cli history: %s\n", read.error.c_str());
    const auto entries = FilterJournal(read.entries, filter);

    if (json) {
        // The JSON is built by hand. Strings go through JsonQuoted and value lists through
        // JournalValuesJson, and asLeft is null when the entry has no outcome.
        std::string out = "{\"journal\": " + JsonQuoted(folder) + ", \"entries\": [";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const JournalEntry& e = entries[i];
            const JournalIntent& in = e.intent;
            // The first entry opens on a new indented line; each later one is preceded by a comma.
            out += i ? ",\n  " : "\n  ";
            out += "{\"id\": " + JsonQuoted(e.id) + ", \"utc\": " + JsonQuoted(e.utc) +
                   ", \"local\": " + JsonQuoted(e.local) +
                   ", \"operator\": " + JsonQuoted(e.operatorName) +
                   ", \"host\": " + JsonQuoted(e.host) +
                   ", \"programVersion\": " + JsonQuoted(e.programVersion) +
                   ", \"operation\": " + JsonQuoted(in.operation) +
                   ", \"port\": " + JsonQuoted(in.port) + ", \"device\": " + JsonQuoted(in.device) +
                   ", \"model\": " + JsonQuoted(in.model) +
                   ", \"variant\": " + JsonQuoted(in.variant) +
                   ", \"instrumentVersion\": " + JsonQuoted(in.instrumentVersion) +
                   ", \"serialNumber\": " + JsonQuoted(in.serialNumber) +
                   ", \"n2Address\": " + JsonQuoted(in.n2Address) +
                   ", \"result\": " + JsonQuoted(e.Result()) +
                   ", \"asFound\": " + JournalValuesJson(in.asFound) +
                   ", \"sent\": " + JournalValuesJson(in.sent) +
                   ", \"asLeft\": " + (e.outcome ? JournalValuesJson(e.outcome->asLeft) : "null") +
                   ", \"totalsBefore\": " + JournalValuesJson(in.totalsBefore) +
                   ", \"restoredFrom\": " + JsonQuoted(in.restoredFrom) + "}";
        }
        // With no entries the array closes on the same line, giving "... \"entries\": []}".
        out += entries.empty() ? "]}\n" : "\n]}\n";
        std::fputs(out.c_str(), stdout);
        return 0;
    }
    if (entries.empty()) {
        std::printf("no changes in the journal (%s)\n", folder.c_str());
        return 0;
    }
    for (const JournalEntry& e : entries) PrintEntry(e);
    return 0;
}
