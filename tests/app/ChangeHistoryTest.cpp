// View > Change History: the journal newest first and filtered, an entry's
// settings side by side with the changed ones marked, CSV and report
// export, and Restore As Found, which puts the simulated instrument back as
// the entry found it and journals itself, refuses another model, and
// restores onto another instrument only on a second yes.
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <deque>

#include "AppTestSupport.h"
#include "JournalTestSupport.h"
#include "PdfTestSupport.h"
#include "app/CChangeHistoryDlg.h"
#include "app/MenuCommands.h"
#include "dialogs/SendJournal.h"
#include "models/RecordJournal.h"
#include "models/SettingsRecordAccess.h"
#include "sim/models/EskarSimulators.h"

using namespace apptest;

namespace {

// Each test has its own scratch journal. The history dialog and ChangeJournal::DefaultFolder()
// work on that journal, so entries from one test never reach another.
class ChangeHistoryTest : public MainWindowTest {
protected:
    ScratchJournal journal;

    // Runs `action` in the history dialog opened from the View menu.
    void InHistory(const std::function<void(CChangeHistoryDlg&)>& action) {
        // The flag catches the case where kCmdChangeHistory opens no dialog. Without it, the
        // action's checks would never run and the test would still pass.
        bool opened = false;
        WhenModalOpens<CChangeHistoryDlg>(window->Port(), [&](CChangeHistoryDlg& dialog) {
            opened = true;
            action(dialog);
            // Accepting closes the modal dialog, so OnCommand below returns once the action has
            // run.
            dialog.accept();
        });
        window->OnCommand(kCmdChangeHistory);
        EXPECT_TRUE(opened);
    }

    // The Alder's record as the instrument holds it now.
    std::unique_ptr<SettingsRecord> Held() { return HeldOf(Model::Alder); }
    // Reads the given model's settings for the window's current variant under the port's
    // ExchangeGuard. A nonzero ReadSettings result fails the test, but the record is still
    // returned.
    std::unique_ptr<SettingsRecord> HeldOf(Model model) {
        auto record = BindingOf(model).settings(window->CurrentVariant());
        CSerialPort::ExchangeGuard guard(window->Port());
        EXPECT_EQ(ReadSettings(*record, window->MakeDriverContext()), 0);
        return record;
    }

    // Changes the Alder's KFactor and FilterCoefficient the way a dialog's
    // Send does, journaled; the entry's id. (Held() compares settings only:
    // the record also holds live readings.)
    std::string ChangeAlder() {
        // The record is read before anything is set, so the SendJournal built from it starts from
        // the instrument's values as found.
        auto record = Held();
        SendJournal send(*window, *record);
        record->Set(*record->FieldIndex("KFactor"), FieldValue(3.5));
        record->Set(*record->FieldIndex("FilterCoefficient"), FieldValue(7.0));
        CSerialPort::ExchangeGuard guard(window->Port());
        // The order matches a real send: Begin journals the intent, Write sends the two new
        // values, ReadSettings reads them back, and Finish closes the entry as done.
        send.Begin();
        EXPECT_EQ(record->Write(window->MakeDriverContext(), NoProgress()).result, 0);
        EXPECT_EQ(ReadSettings(*record, window->MakeDriverContext()), 0);
        send.Finish("done", true);
        // The last of ScratchJournal::Entries() is the entry this send just finished. The restore
        // test below relies on entries[0] being this change and back() being the later restore.
        return ScratchJournal::Entries().back().id;
    }

    // The automatic poll is off, so only the test's own exchanges reach the simulated Alder
    // between its reads.
    CVantrelDlg& StartAlder() {
        CVantrelDlg& w = Start();
        Select(Model::Alder);
        CheckAutoPoll(false);
        return w;
    }
};

// Each day is 86400 seconds, so Day(2) is 172800 seconds after Day(0) and Day(4) is 345600 seconds
// after it.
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

// Entries of models other than the window's Alder are listed too: the history shows the whole
// journal, not just the current model.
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
    // Each writer gets its own clock through SetNow, so the three entries carry the first, third
    // and fifth day. Newest first is then fifth, third, first: made[2], made[1], made[0].
    for (Made& m : made) {
        ChangeJournal writer(ChangeJournal::DefaultFolder());
        writer.SetNow(m.when);
        JournalIntent intent;
        intent.operation = "clear";
        intent.model = m.model;
        intent.serialNumber = m.serial;
        intent.totalsBefore = {{"Total", "12.5"}};
        m.id = writer.Begin(intent);
        // Begin returns an empty id on failure, and writer.error() then says why.
        ASSERT_FALSE(m.id.empty()) << writer.error();
        // The outcome is "done" with the total cleared to 0, so the entry holds Total as 12.5
        // before and 0 after.
        writer.Finish(m.id, {"done", {{"Total", "0"}}});
    }
    using Ids = std::vector<std::string>;
    // An empty model or serial, or a null QDate, applies no filter. Filters combine: Grove from
    // the fourth day's date leaves only made[2], and Alder matches none of these entries.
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
            // Each SetFilters replaces all three filters, so every case is checked on its own
            // rather than narrowing the previous one.
            dialog.SetFilters(QString::fromUtf8(f.model), QString::fromUtf8(f.serial), f.since);
            EXPECT_EQ(dialog.ListedIds(), f.ids);
        }
        // A clear's totals, before and after, side by side and marked.
        dialog.SetFilters({}, {}, {});
        ASSERT_TRUE(dialog.SelectEntry(made[1].id));
        QTableWidget& fields = dialog.FieldTable();
        // A clear's entry has the single field Total, hence one row. The expected row is the name,
        // the before value, an empty third column, the after value and the mark.
        ASSERT_EQ(fields.rowCount(), 1);
        QStringList row;
        for (int c = 0; c < fields.columnCount(); ++c) row << fields.item(0, c)->text();
        EXPECT_EQ(row, QStringList({"Total", "12.5", "", "0", "changed"}));
    });
}

TEST_F(ChangeHistoryTest, RestoreBringsTheInstrumentBackAndAddsAnEntry) {
    StartAlder();
    // Each comparison uses SettingsJournalValues, so only settings count, not live readings.
    const auto found = SettingsJournalValues(*Held());
    const std::string id = ChangeAlder();
    const auto changed = SettingsJournalValues(*Held());
    // If the change left the settings equal, the later check that the restore brought back found
    // would prove nothing.
    ASSERT_NE(found, changed);
    const QString csv = QDir(QString::fromStdString(ChangeJournal::DefaultFolder()))
                            .filePath(QStringLiteral("export.csv"));
    // Boxes from starting up are dropped, so the count of 2 below covers the dialog's actions
    // only.
    messages.boxes.clear();
    InHistory([&](CChangeHistoryDlg& dialog) {
        ASSERT_TRUE(dialog.SelectEntry(id));
        // The changed settings are marked; the others are not.
        QTableWidget& fields = dialog.FieldTable();
        QStringList marked;
        for (int r = 0; r < fields.rowCount(); ++r)
            if (!fields.item(r, 4)->text().isEmpty()) marked << fields.item(r, 0)->text();
        EXPECT_EQ(marked, QStringList({"KFactor", "FilterCoefficient"}));

        // The path callback stands in for the file chooser, so ExportCsv writes to csv without a
        // prompt.
        dialog.askExportPath = [&] { return csv; };
        // The export runs before the restore, while the entry is still selected, so the file holds
        // only the change's rows.
        dialog.ExportCsv();
        dialog.RestoreSelected();
        EXPECT_TRUE(dialog.Restored());
        // The restore journals itself and the list shows it at once: the change plus the restore
        // make two ids.
        EXPECT_EQ(dialog.ListedIds().size(), 2u);
    });
    // A fresh read after the dialog closes shows the instrument holding the settings it had before
    // ChangeAlder.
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
    // The two entries mirror each other: the restore found what the change left, and it left what
    // the change found.
    EXPECT_EQ(restore.intent.asFound, entries[0].outcome->asLeft);
    EXPECT_EQ(restore.outcome->asLeft, entries[0].intent.asFound);

    // The export holds one row a field of the entry, the changed ones said.
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lines end in CRLF. SkipEmptyParts drops the empty piece after the last line terminator, so
    // only the header and the field rows count.
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // One header line plus one row for each field in the change's asFound.
    ASSERT_EQ(lines.size(), 1 + static_cast<int>(entries[0].intent.asFound.size()));
    EXPECT_TRUE(lines[0].startsWith("id,utc,local,operator,"));
    // Only the KFactor and FilterCoefficient rows carry ",yes". The other rows do not.
    EXPECT_EQ(lines.filter(",yes").size(), 2);
    // The first column of each row is the entry's id.
    EXPECT_TRUE(lines[1].startsWith(QString::fromStdString(id + ",")));
}

// Another model is refused outright (its values would not fit); another
// instrument of the model is named with what differs and restored only on
// a second yes, No being the default.
TEST_F(ChangeHistoryTest, AnotherModelIsRefusedAndAnotherInstrumentAskedFirst) {
    StartAlder();
    const auto found = SettingsJournalValues(*Held());
    // changed is kept so that each refused case can show the instrument untouched.
    const std::string id = ChangeAlder();
    const auto changed = SettingsJournalValues(*Held());
    // The same change as made on a Grove, and on another Alder (another
    // version).
    JournalEntry entry = *FindJournalEntry(ScratchJournal::Entries(), id);
    const auto otherModel = [](JournalIntent& in) { in.model = "Grove"; };
    const auto otherVersion = [](JournalIntent& in) { in.instrumentVersion = "9.99"; };
    // The cases hold asked.c_str(), so asked must outlive the cases array.
    const std::string asked = "not the one this entry was made on:\n  version ";
    // answers queues the replies to the message boxes in order. An empty queue plays Enter, which
    // takes the default button. The Yes case comes last because it restores the instrument to
    // found, and the earlier cases expect it still changed.
    const struct {
        const char* what;
        std::function<void(JournalIntent&)> change;
        std::deque<int> answers;
        const char* said;
        MsgButtons buttons;
        bool restored;
    } cases[] = {
        {"another model",
         otherModel,
         {IDYES, IDYES},
         "The entry is of the Grove; the window talks to the Alder",
         MsgButtons::Ok,
         false},
        {"another instrument, No",
         otherVersion,
         {IDNO},
         asked.c_str(),
         MsgButtons::YesNoDefaultNo,
         false},
        {"another instrument, Enter",
         otherVersion,
         {},
         asked.c_str(),
         MsgButtons::YesNoDefaultNo,
         false},
        {"another instrument, Yes",
         otherVersion,
         {IDYES, IDYES},
         asked.c_str(),
         MsgButtons::YesNoDefaultNo,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JournalIntent intent = entry.intent;
        c.change(intent);
        ChangeJournal writer(ChangeJournal::DefaultFolder());
        const std::string other = writer.Begin(intent);
        // The copy is journaled with a new id but the same outcome, so its differences from the
        // instrument match the original's.
        writer.Finish(other, *entry.outcome);
        const std::size_t before = ScratchJournal::Entries().size();
        messages.boxes.clear();
        messages.answers = c.answers;
        InHistory([&](CChangeHistoryDlg& dialog) {
            ASSERT_TRUE(dialog.SelectEntry(other));
            dialog.RestoreSelected();
            EXPECT_EQ(dialog.Restored(), c.restored);
        });
        ASSERT_FALSE(messages.boxes.empty());
        const QString first = messages.boxes[0].text;
        EXPECT_TRUE(first.contains(c.said)) << first.toStdString();
        EXPECT_EQ(messages.boxes[0].buttons, c.buttons);
        if (!c.restored) {
            EXPECT_EQ(messages.boxes.size(), 1u);
            // A refused or declined restore writes no journal entry and changes no setting.
            EXPECT_EQ(ScratchJournal::Entries().size(), before);
            EXPECT_EQ(SettingsJournalValues(*Held()), changed);
            continue;
        }
        EXPECT_TRUE(first.contains("(the entry's 9.99)")) << first.toStdString();
        EXPECT_FALSE(first.contains("keeps its own")) << "an Alder has no serial number to keep";
        // Then the settings that would change, then how it went.
        ASSERT_EQ(messages.boxes.size(), 3u);
        // The second box lists the settings that would change, and the second yes confirms it.
        EXPECT_TRUE(messages.boxes[1].text.contains("KFactor: 3.5 -> "));
        EXPECT_TRUE(messages.boxes[2].text.contains("restored and read back"));
        EXPECT_EQ(SettingsJournalValues(*Held()), found);
        const JournalEntry restore = ScratchJournal::Entries().back();
        // The new entry points to the copy it restored from, not to the original change.
        EXPECT_EQ(restore.intent.restoredFrom, other);
        EXPECT_EQ(restore.Result(), "done");
    }
}

// An Eskar receiver takes a serial number as a setting: restored from
// another receiver's entry, it keeps its own and takes the rest.
TEST_F(ChangeHistoryTest, AnotherReceiverKeepsItsOwnSerialNumber) {
    // The simulator is kept so the test can read its pulseWidth and serialNumber after the
    // restore.
    auto receiver = std::make_shared<vantrel::sim::EskarReceiverSimulator>();
    UseInstrument(receiver);
    Start();
    Select(Model::Eskar);
    // ProtocolSelect option 1 sets the variant that HeldOf reads the Eskar with.
    window->Page().SelectOption(QStringLiteral("ProtocolSelect"), 1);
    CheckAutoPoll(false);
    auto held = HeldOf(Model::Eskar);
    JournalIntent intent;
    intent.operation = "send";
    intent.model = window->Identity().model;
    intent.variant = window->Identity().variant;
    // TakeJournalIdentity fills the serial number from the receiver's own record, 100, which the
    // assert confirms before the entry is forged.
    TakeJournalIdentity(intent, held->Json());
    ASSERT_EQ(intent.serialNumber, "100");
    // The entry is made to look as if it came from receiver 555, with a PulseWidth of 200 as
    // found. Restoring it should bring back 200 but not 555.
    intent.serialNumber = "555";
    intent.asFound = SettingsJournalValues(*held);
    for (auto& [field, value] : intent.asFound) {
        if (field == "SerialNumber") value = "555";
        if (field == "PulseWidth") value = "200";
    }
    // sent, and so asLeft, are the receiver's current values. The differences shown come only from
    // the forged asFound.
    intent.sent = SettingsJournalValues(*held);
    ChangeJournal writer(ChangeJournal::DefaultFolder());
    const std::string id = writer.Begin(intent);
    ASSERT_FALSE(id.empty()) << writer.error();
    writer.Finish(id, {"done", intent.sent});

    messages.boxes.clear();
    // The first yes accepts the other instrument, and the second accepts the listed differences.
    messages.answers = {IDYES, IDYES};
    InHistory([&](CChangeHistoryDlg& dialog) {
        ASSERT_TRUE(dialog.SelectEntry(id));
        dialog.RestoreSelected();
        EXPECT_TRUE(dialog.Restored());
    });
    ASSERT_EQ(messages.boxes.size(), 3u);
    EXPECT_TRUE(messages.boxes[0].text.contains("serial number 100 (the entry's 555)"))
        << messages.boxes[0].text.toStdString();
    EXPECT_TRUE(messages.boxes[0].text.endsWith("It keeps its own serial number."));
    EXPECT_TRUE(messages.boxes[1].text.contains("PulseWidth: 50 -> 200"))
        << messages.boxes[1].text.toStdString();
    // SerialNumber is left out of the differences even though the entry's as-found value, 555,
    // differs from 100.
    EXPECT_FALSE(messages.boxes[1].text.contains("SerialNumber"));
    EXPECT_EQ(receiver->pulseWidth, 200u);
    EXPECT_EQ(receiver->serialNumber, 100u);
    EXPECT_EQ(ScratchJournal::Entries().back().intent.serialNumber, "100")
        << "the restore's entry names the receiver it was made on";
}

// Export Report... writes the selected entry as the commissioning report,
// through the file's own writer: nothing when the path is cancelled, a
// reason when it cannot be written.
TEST_F(ChangeHistoryTest, ExportReportWritesTheSelectedEntry) {
    Start();
    // The test expects an entry with id e-cut to be in the journal after this call, since
    // SelectEntry must find it.
    WriteSiteJournal();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("entry.pdf"));
    const struct {
        const char* what;
        QString path;
        bool written;
        // boxes counts the "Cannot write " messages expected for each case.
        std::size_t boxes;
    } cases[] = {
        {"cancelled", QString(), false, 0},
        {"a folder", dir.path(), false, 1},
        {"a file", pdf, true, 0},
    };
    // The file case comes last: each earlier case checks that pdf does not exist yet, and the page
    // count after the loop reads the file the last case wrote.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.boxes.clear();
        InHistory([&](CChangeHistoryDlg& dialog) {
            ASSERT_TRUE(dialog.SelectEntry("e-cut"));
            dialog.askReportPath = [&] { return c.path; };
            dialog.ExportReport();
        });
        EXPECT_EQ(QFile::exists(pdf), c.written);
        ASSERT_EQ(messages.boxes.size(), c.boxes);
        for (const auto& box : messages.boxes) EXPECT_TRUE(box.text.startsWith("Cannot write "));
    }
    EXPECT_EQ(PagesOf(pdf.toStdString()), 1);
}

}  // namespace
