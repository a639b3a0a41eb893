#pragma once
// Reading the change journal back: every file of the folder, oldest first,
// intents joined with their outcomes. A line that is not one of ours (cut
// short by a crash, edited by hand) is skipped and reported, never fatal.
#include <optional>
#include <string>
#include <vector>

#include "journal/JournalEntry.h"

struct JournalRead {
    std::vector<JournalEntry> entries;  // oldest first
    std::vector<std::string> skipped;   // "journal-2026.jsonl line 7: why"
    std::string error;                  // a file that could not be read at all
};

JournalRead ReadJournal(const std::string& folder);

struct JournalFilter {
    std::string model = {};         // any letter case; empty for every model
    std::string serialNumber = {};  // exact; empty for every instrument
    std::string since = {};         // "2026-12-01" or a full UTC time; empty for all
};

// The entries the filter keeps, newest first.
std::vector<JournalEntry> FilterJournal(const std::vector<JournalEntry>& entries,
                                        const JournalFilter& filter);
// The entry with this id; none when there is none.
std::optional<JournalEntry> FindJournalEntry(const std::vector<JournalEntry>& entries,
                                             const std::string& id);
