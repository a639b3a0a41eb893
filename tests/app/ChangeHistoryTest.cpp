// View > Change History: the journal newest first and filtered, an entry's
// settings side by side with the changed ones marked, CSV export, and
// Restore As Found, which puts the simulated instrument back as the entry
// found it and journals itself, and refuses another instrument.
#include <QDir>
#include <QFile>
#include <QTableWidget>

#include "AppTestSupport.h"
#include "JournalTestSupport.h"
#include "app/CChangeHistoryDlg.h"
#include "app/MenuCommands.h"
#include "dialogs/SendJournal.h"
#include "models/RecordJournal.h"
#include "models/SettingsRecordAccess.h"

using namespace apptest;

namespace {

class ChangeHistoryTest : public MainWindowTest {
protected:
    ScratchJournal journal;

    // Runs `action` in the history dialog opened from the View menu.
    void InHistory(const std::function<void(CChangeHistoryDlg&)>& action) {
        bool opened = false;
        WhenModalOpens<CChangeHistoryDlg>(window->Port(), [&](CChangeHistoryDlg& dialog) {
            opened = true;
            action(dialog);
            dialog.accept();
        });
        window->OnCommand(kCmdChangeHistory);
        EXPECT_TRUE(opened);
    }

    // The Alder's record as the instrument holds it now.
    std::unique_ptr<SettingsRecord> Held() {
        auto record = BindingOf(Model::Alder).settings(window->CurrentVariant());
        CSerialPort::ExchangeGuard guard(window->Port());
        EXPECT_EQ(ReadSettings(*record, window->MakeDriverContext()), 0);
        return record;
    }

    // Changes the Alder's KFactor and FilterCoefficient the way a dialog's
    // Send does, journaled; the entry's id. (Held() compares settings only:
    // the record also holds live readings.)
    std::string ChangeAlder() {
        auto record = Held();
        SendJournal send(*window, *record);
        record->Set(*record->FieldIndex("KFactor"), FieldValue(3.5));
        record->Set(*record->FieldIndex("FilterCoefficient"), FieldValue(7.0));
        CSerialPort::ExchangeGuard guard(window->Port());
        send.Begin();
        EXPECT_EQ(record->Write(window->MakeDriverContext(), NoProgress()).result, 0);
        EXPECT_EQ(ReadSettings(*record, window->MakeDriverContext()), 0);
        send.Finish("done", true);
        return ScratchJournal::Entries().back().id;
    }

    CVantrelDlg& StartAlder() {
        CVantrelDlg& w = Start();
        Select(Model::Alder);
        CheckAutoPoll(false);
        return w;
    }
};

std::chrono::system_clock::time_point Day(int day) {
    return std::chrono::system_clock::from_time_t(1796083200 + day * 86400);  // 2026-12-01
}
std::chrono::system_clock::time_point FirstDay() {
    return Day(0);
}
std::chrono::system_clock::time_point ThirdDay() {
    return Day(2);
}
std::chrono::system_clock::time_point FifthDay() {
    return Day(4);
}

TEST_F(ChangeHistoryTest, ListsNewestFirstAndFilters) {
    StartAlder();
    struct Made {
        std::chrono::system_clock::time_point (*when)();
        const char* model;
        const char* serial;
        std::string id = {};
    } made[] = {
        {&FirstDay, "Grove", "G-1"},
        {&ThirdDay, "Dune", "D-7"},
        {&FifthDay, "Grove", "G-2"},
    };
    for (Made& m : made) {
        ChangeJournal writer(ChangeJournal::DefaultFolder());
        writer.SetNow(m.when);
        JournalIntent intent;
        intent.operation = "clear";
        intent.model = m.model;
        intent.serialNumber = m.serial;
        intent.totalsBefore = {{"Total", "12.5"}};
        m.id = writer.Begin(intent);
        ASSERT_FALSE(m.id.empty()) << writer.error();
        writer.Finish(m.id, {"done", {{"Total", "0"}}});
    }
    using Ids = std::vector<std::string>;
    const struct {
        const char* model;
        const char* serial;
        QDate since;
        Ids ids;
    } filters[] = {
        {"", "", {}, {made[2].id, made[1].id, made[0].id}},
        {"Grove", "", {}, {made[2].id, made[0].id}},
        {"", "D-7", {}, {made[1].id}},
        {"", "", QDate(2026, 12, 3), {made[2].id, made[1].id}},
        {"Grove", "", QDate(2026, 12, 4), {made[2].id}},
        {"Alder", "", {}, {}},
    };
    InHistory([&](CChangeHistoryDlg& dialog) {
        for (const auto& f : filters) {
            SCOPED_TRACE(std::string(f.model) + "/" + f.serial + "/" +
                         f.since.toString().toStdString());
            dialog.SetFilters(QString::fromUtf8(f.model), QString::fromUtf8(f.serial), f.since);
            EXPECT_EQ(dialog.ListedIds(), f.ids);
        }
        // A clear's totals, before and after, side by side and marked.
        dialog.SetFilters({}, {}, {});
        ASSERT_TRUE(dialog.SelectEntry(made[1].id));
        QTableWidget& fields = dialog.FieldTable();
        ASSERT_EQ(fields.rowCount(), 1);
        QStringList row;
        for (int c = 0; c < fields.columnCount(); ++c) row << fields.item(0, c)->text();
        EXPECT_EQ(row, QStringList({"Total", "12.5", "", "0", "changed"}));
    });
}

TEST_F(ChangeHistoryTest, RestoreBringsTheInstrumentBackAndAddsAnEntry) {
    StartAlder();
    const auto found = SettingsJournalValues(*Held());
    const std::string id = ChangeAlder();
    const auto changed = SettingsJournalValues(*Held());
    ASSERT_NE(found, changed);
    const QString csv = QDir(QString::fromStdString(ChangeJournal::DefaultFolder()))
                            .filePath(QStringLiteral("export.csv"));
    messages.boxes.clear();
    InHistory([&](CChangeHistoryDlg& dialog) {
        ASSERT_TRUE(dialog.SelectEntry(id));
        // The changed settings are marked; the others are not.
        QTableWidget& fields = dialog.FieldTable();
        QStringList marked;
        for (int r = 0; r < fields.rowCount(); ++r)
            if (!fields.item(r, 4)->text().isEmpty()) marked << fields.item(r, 0)->text();
        EXPECT_EQ(marked, QStringList({"KFactor", "FilterCoefficient"}));

        dialog.askExportPath = [&] { return csv; };
        dialog.ExportCsv();
        dialog.RestoreSelected();
        EXPECT_TRUE(dialog.Restored());
        EXPECT_EQ(dialog.ListedIds().size(), 2u);
    });
    EXPECT_EQ(SettingsJournalValues(*Held()), found);

    // Asked with the differences, then told it went well.
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(messages.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(messages.boxes[0].text.contains("KFactor: 3.5 -> "))
        << messages.boxes[0].text.toStdString();
    EXPECT_TRUE(messages.boxes[1].text.contains("restored and read back"));

    const auto entries = ScratchJournal::Entries();
    ASSERT_EQ(entries.size(), 2u);
    const JournalEntry& restore = entries.back();
    EXPECT_EQ(restore.intent.operation, "restore");
    EXPECT_EQ(restore.intent.restoredFrom, id);
    EXPECT_EQ(restore.Result(), "done");
    ASSERT_TRUE(restore.outcome && entries[0].outcome);
    EXPECT_EQ(restore.intent.asFound, entries[0].outcome->asLeft);
    EXPECT_EQ(restore.outcome->asLeft, entries[0].intent.asFound);

    // The export holds one row a field of the entry, the changed ones said.
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + static_cast<int>(entries[0].intent.asFound.size()));
    EXPECT_TRUE(lines[0].startsWith("id,utc,local,operator,"));
    EXPECT_EQ(lines.filter(",yes").size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QString::fromStdString(id + ",")));
}

TEST_F(ChangeHistoryTest, AnotherInstrumentOrModelIsRefused) {
    StartAlder();
    const std::string id = ChangeAlder();
    const auto changed = SettingsJournalValues(*Held());
    // The same change as made on another Alder (another version), and on a
    // Grove.
    JournalEntry entry = *FindJournalEntry(ScratchJournal::Entries(), id);
    const struct {
        const char* what;
        std::function<void(JournalIntent&)> change;
        const char* said;
    } cases[] = {
        {"another version", [](JournalIntent& in) { in.instrumentVersion = "9.99"; },
         "not the one this entry was made on:\n  version "},
        {"another model", [](JournalIntent& in) { in.model = "Grove"; },
         "The entry is of the Grove; the window talks to the Alder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JournalIntent intent = entry.intent;
        c.change(intent);
        ChangeJournal writer(ChangeJournal::DefaultFolder());
        const std::string other = writer.Begin(intent);
        writer.Finish(other, *entry.outcome);
        const std::size_t before = ScratchJournal::Entries().size();
        messages.boxes.clear();
        InHistory([&](CChangeHistoryDlg& dialog) {
            ASSERT_TRUE(dialog.SelectEntry(other));
            dialog.RestoreSelected();
            EXPECT_FALSE(dialog.Restored());
        });
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_TRUE(messages.boxes[0].text.contains(c.said))
            << messages.boxes[0].text.toStdString();
        EXPECT_TRUE(messages.boxes[0].text.contains("Nothing was sent"));
        EXPECT_EQ(ScratchJournal::Entries().size(), before);
        EXPECT_EQ(SettingsJournalValues(*Held()), changed);
    }
}

}  // namespace
