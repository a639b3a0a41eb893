#pragma once
// A journal entry as a person compares it: one row a record field with what
// the instrument held before, what was sent and what it held after, and
// whether the change left it otherwise than found; and entries as CSV for a
// spreadsheet.
#include <string>
#include <vector>

#include "journal/JournalEntry.h"

struct JournalFieldRow {
    std::string field;
    // As a person reads them (a string without its quotes); empty where the
    // entry has no such value.
    std::string asFound;
    std::string sent;
    std::string asLeft;
    // The field holds otherwise than found: as left when there is a
    // read-back, else as sent.
    bool changed = false;
};

// Every field the entry names, in the order it first names them (as found,
// then sent, then as left); for a clear its totals, before and after.
std::vector<JournalFieldRow> JournalFieldRows(const JournalEntry& entry);

// A JSON value as a person reads it: a string without its quotes and
// escapes, anything else as written.
std::string ShownJournalValue(const std::string& json);

// The entries as CSV (RFC 4180, CRLF line ends, a heading row): one row a
// field of each entry, with the entry's who, when, where and which
// instrument on each; an entry without fields has one row.
std::string JournalCsv(const std::vector<JournalEntry>& entries);
