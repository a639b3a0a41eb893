#pragma once
// A change journal entry as a commissioning report: the report's header
// lines where the entry names them (the instrument, the port, when and who),
// what the change was and how it ended, and a table of its settings as
// found, as sent and as left, the changed ones marked as Change History
// marks them. Several entries make one report, each from a page of its own.
#include <QString>
#include <string>
#include <vector>

#include "devices/ReportSheet.h"
#include "journal/JournalEntry.h"

// The header lines the entry names, in the report's order, then the
// change itself (its operation, the entry and how it ended).
ReportSheet::Rows EntryHeaderLines(const JournalEntry& entry);
// What a reader should know before the table: an interrupted entry was
// never read back; an entry that changed nothing left the instrument as
// found. Empty when the table says it all.
std::string EntryTableNote(const JournalEntry& entry);
// The entries as the rich text laid out on the pages.
QString EntryReportHtml(const std::vector<JournalEntry>& entries);
// Writes the entries' report to `path` (through a temporary file); false
// with the reason in `error`.
bool WriteEntryReportPdf(const std::vector<JournalEntry>& entries, const std::string& path,
                         std::string& error);
