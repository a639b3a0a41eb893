/*
 * Turns change journal entries into the commissioning report's rich text and PDF. SheetOf maps an
 * entry onto a ReportSheet so that the shared header order is reused. EntryHeaderLines then drops
 * the empty lines and appends the change's own lines. EntryHtml joins that header, the note and
 * the field table for one entry, and EntryReportHtml puts the entries one after another.
 */
#include "report/EntryReport.h"

#include <algorithm>

#include "journal/JournalTable.h"
#include "report/ReportPdf.h"

namespace {

QString Escaped(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

// "2026-12-17T09:25:12+01:00" as "2026-12-17 09:25:12+01:00": the time the
// change was made, in the zone of the computer that made it.
std::string ShownTime(const JournalEntry& entry) {
    // Without a local time, the UTC stamp is shown with " UTC" appended. With neither, the date is
    // empty and EntryHeaderLines drops it.
    if (entry.local.empty()) return entry.utc.empty() ? std::string() : entry.utc + " UTC";
    std::string shown = entry.local;
    // Only the first 'T' becomes a space; a local time without one is shown as recorded.
    if (const auto t = shown.find('T'); t != std::string::npos) shown[t] = ' ';
    return shown;
}

// The report's own header, filled from what the entry recorded: the
// technician is the login name the change was made under; the entry keeps
// no tag or location, so that line stays out.
ReportSheet SheetOf(const JournalEntry& entry) {
    const JournalIntent& in = entry.intent;
    ReportSheet sheet;
    sheet.identity = {in.model, in.variant};
    sheet.firmware = in.instrumentVersion;
    sheet.serialNumber = in.serialNumber;
    // A device is added in brackets: port "COM3" with device "X" reads "COM3 (X)". Without a
    // device, the port stands alone.
    sheet.port = in.port + (in.device.empty() ? "" : " (" + in.device + ")");
    sheet.date = ShownTime(entry);
    sheet.technician = entry.operatorName;
    return sheet;
}

QString Cell(const std::string& text, bool bold) {
    return bold ? QStringLiteral("<td><b>%1</b></td>").arg(Escaped(text))
                : QStringLiteral("<td>%1</td>").arg(Escaped(text));
}

QString FieldTableHtml(const std::vector<JournalFieldRow>& rows) {
    QString html = QStringLiteral(
        "<table cellspacing=\"0\" cellpadding=\"2\" width=\"100%\" border=\"1\">"
        "<tr><th>Field</th><th>As Found</th><th>Sent</th><th>As Left</th><th>Changed</th></tr>");
    // Each row passes its changed flag to all five cells, so a changed row is bold across the
    // whole table and its last cell reads "changed".
    for (const JournalFieldRow& row : rows)
        html += QStringLiteral("<tr>") + Cell(row.field, row.changed) +
                Cell(row.asFound, row.changed) + Cell(row.sent, row.changed) +
                Cell(row.asLeft, row.changed) + Cell(row.changed ? "changed" : "", row.changed) +
                QStringLiteral("</tr>");
    return html + QStringLiteral("</table>");
}

QString EntryHtml(const JournalEntry& entry, bool first) {
    // Each entry starts a page of its own.
    QString html =
        first ? QStringLiteral("<h2>Commissioning record</h2>")
              : QStringLiteral("<h2 style=\"page-break-before: always\">Commissioning record</h2>");
    html += ReportHeaderHtml(EntryHeaderLines(entry));
    html += QStringLiteral("<h3>As found / as left</h3>");
    if (const std::string note = EntryTableNote(entry); !note.empty())
        html += QStringLiteral("<p>%1</p>").arg(Escaped(note));
    const auto rows = JournalFieldRows(entry);
    if (!rows.empty()) html += FieldTableHtml(rows);
    return html;
}

}  // namespace

ReportSheet::Rows EntryHeaderLines(const JournalEntry& entry) {
    // The sheet's variant line reads "-" when the variant is empty, so it survives the erase
    // below. An empty tag, firmware or technician line is dropped.
    ReportSheet::Rows lines = ReportHeaderLines(SheetOf(entry));
    // Only what the entry names.
    std::erase_if(lines, [](const auto& line) { return line.second.empty(); });
    const JournalIntent& in = entry.intent;
    if (!in.n2Address.empty()) lines.emplace_back("N2 address", in.n2Address);
    // An operation X restored from entry 7 reads "X of entry 7".
    lines.emplace_back("Change", in.restoredFrom.empty()
                                     ? in.operation
                                     : in.operation + " of entry " + in.restoredFrom);
    lines.emplace_back("Entry", entry.id);
    if (!entry.host.empty()) lines.emplace_back("Computer", entry.host);
    lines.emplace_back("Result", entry.Result());
    return lines;
}

std::string EntryTableNote(const JournalEntry& entry) {
    const auto rows = JournalFieldRows(entry);
    // The checks run in this order. An entry with no rows gets only the no-settings note, and an
    // interrupted entry gets its note even when no row is marked changed.
    if (rows.empty()) return "The entry holds no settings.";
    if (entry.Interrupted())
        return "The change was interrupted: the instrument was not read back after it, so what "
               "it was left holding is not known. The settings marked are the ones the change "
               "set out to alter.";
    if (std::none_of(rows.begin(), rows.end(), [](const auto& row) { return row.changed; }))
        return "Nothing changed: the instrument was left as it was found.";
    return {};
}

QString EntryReportHtml(const std::vector<JournalEntry>& entries) {
    QString html;
    // Only the first entry (index 0) skips the page break. An empty list gives an empty string.
    for (std::size_t i = 0; i < entries.size(); ++i) html += EntryHtml(entries[i], i == 0);
    return html;
}

bool WriteEntryReportPdf(const std::vector<JournalEntry>& entries, const std::string& path,
                         std::string& error) {
    // An empty choice is refused before any PDF work, so no empty report file is written.
    if (entries.empty()) {
        error = "no entry was chosen";
        return false;
    }
    return WriteReportPdf(EntryReportHtml(entries), path, error);
}
