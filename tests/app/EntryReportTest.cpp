// Change journal entries as the commissioning report: the report's header
// lines where the entry names them, then every setting as found, as sent
// and as left with the changed ones marked, read here as the page lays the
// rich text out (not as pixels). An interrupted entry and one that changed
// nothing say so; several entries make one report, a page each.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>

#include "JournalTestSupport.h"
#include "PdfTestSupport.h"
#include "report/EntryReport.h"

using namespace apptest;

namespace {

// Each row of a table as laid out, its cells joined by "|"; a row whose
// every cell with text is set in bold starts with "*".
using Table = std::vector<std::string>;

bool Bold(const QTextTableCell& cell) {
    QTextCursor cursor = cell.firstCursorPosition();
    // A cursor's format is the one of the character before it.
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat().fontWeight() >= QFont::Bold;
}

std::vector<Table> TablesOf(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    std::vector<Table> tables;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        const auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        Table rows;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList cells;
            bool bold = true;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                QTextCursor cursor = cell.firstCursorPosition();
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cells << cursor.selectedText();
                if (!cells.back().isEmpty()) bold = bold && Bold(cell);
            }
            rows.push_back((bold ? "*" : "") + cells.join('|').toStdString());
        }
        tables.push_back(rows);
    }
    return tables;
}

class EntryReportTest : public ::testing::Test {
protected:
    ScratchJournal journal;
    std::vector<JournalEntry> entries;

    void SetUp() override {
        WriteSiteJournal();
        const JournalRead read = ReadJournal(ChangeJournal::DefaultFolder());
        ASSERT_TRUE(read.skipped.empty()) << read.skipped.front();
        entries = read.entries;
        ASSERT_EQ(entries.size(), 3u);
    }
    const JournalEntry& Entry(const std::string& id) const {
        return *std::find_if(entries.begin(), entries.end(),
                             [&](const JournalEntry& e) { return e.id == id; });
    }
};

TEST_F(EntryReportTest, EachSettingAsFoundSentAndLeftWithTheChangedOnesMarked) {
    const std::string heading = "*Field|As Found|Sent|As Left|Changed";
    const struct {
        const char* id;
        Table header;
        Table settings;
        const char* note;  // "" for none
    } cases[] = {
        {"e-changed",
         {"Model|Alder", "Variant|-", "Firmware|1.07", "Port|COM3 (/dev/ttyUSB0)",
          "Date|2026-12-17 09:25:12+01:00", "Technician|jsmith", "Change|send", "Entry|e-changed",
          "Computer|bench-3", "Result|done"},
         {heading, "*KFactor|13.74283|3.5|3.5|changed", "*FilterCoefficient|4|7|7|changed",
          "InputType|s|s|s|"},
         ""},
        // Cut off before its outcome: nothing was read back, and the marks
        // are what it set out to change.
        {"e-cut",
         {"Model|Alder", "Variant|-", "Firmware|1.07", "Port|COM3 (/dev/ttyUSB0)",
          "Date|2026-12-17 09:31:02+01:00", "Technician|jsmith", "Change|set", "Entry|e-cut",
          "Computer|bench-3", "Result|interrupted"},
         {heading, "*KFactor|3.5|2.25||changed", "FilterCoefficient|7|7||"},
         "The change was interrupted: the instrument was not read back after it"},
        // Sent what it held: nothing marked. The serial number and N2
        // address the entry names are in the header; markup in a value is
        // shown as typed.
        {"e-same",
         {"Model|Dune", "Variant|n2", "Firmware|2.10", "Serial number|DU-104233",
          "Port|demo simulator", "Date|2026-12-17 11:02:00+01:00", "Technician|akhan",
          "N2 address|248", "Change|send", "Entry|e-same", "Computer|plant-pc", "Result|done"},
         {heading, "KFactor|0.577369|0.577369|0.577369|", "Name|AHU <2>|AHU <2>|AHU <2>|"},
         "Nothing changed: the instrument was left as it was found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString html = EntryReportHtml({Entry(c.id)});
        const auto tables = TablesOf(html);
        ASSERT_EQ(tables.size(), 2u);
        EXPECT_EQ(tables[0], c.header);
        EXPECT_EQ(tables[1], c.settings);
        const std::string note = EntryTableNote(Entry(c.id));
        if (*c.note) {
            EXPECT_TRUE(note.starts_with(c.note)) << note;
        } else {
            EXPECT_EQ(note, "");
        }
        QTextDocument laidOut;
        laidOut.setHtml(html);
        const QString text = laidOut.toPlainText();
        EXPECT_TRUE(text.contains("As found / as left"));
        EXPECT_TRUE(text.contains(QString::fromStdString(note)));
        // The entry keeps no tag or location: no empty line stands for it.
        EXPECT_FALSE(text.contains("Tag / location"));
    }
}

TEST_F(EntryReportTest, SeveralEntriesMakeOneReportAPageEach) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("entries.pdf").toStdString();
    std::string error;
    ASSERT_TRUE(WriteEntryReportPdf(entries, path, error)) << error;
    EXPECT_EQ(PagesOf(path), 3);
    EXPECT_EQ(TablesOf(EntryReportHtml(entries)).size(), 6u);

    // Nothing chosen, or a folder where the file should go: refused, and
    // the folder is left as it was.
    EXPECT_FALSE(WriteEntryReportPdf({}, dir.filePath("none.pdf").toStdString(), error));
    EXPECT_FALSE(QFile::exists(dir.filePath("none.pdf")));
    error.clear();
    EXPECT_FALSE(WriteEntryReportPdf(entries, dir.path().toStdString(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

}  // namespace
