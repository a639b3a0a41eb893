// Every parameter dialog's settings files and report, shown on the Birch's:
// a file saved from what the controls hold, loaded into the controls with
// the differences from the instrument and nothing sent, files that cannot be
// loaded changing nothing, and a one-page PDF report.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>

#include "DialogBench.h"
#include "dialogs/CConfigBirchDlg.h"
#include "journal/ChangeJournal.h"
#include "journal/JournalReader.h"
#include "platform/TextFile.h"
#include "sim/models/BirchSimulator.h"
#include "ui/FileDialogs.h"

namespace {

using Dialog = CConfigBirchDlg;

// The K factor of a record or of a list of its values.
std::optional<double> KOf(const RecordAccess& record,
                          const std::vector<FieldValue>* values = nullptr) {
    // The K field is found by name. Its value comes from the edited list when one is given,
    // otherwise from the record, and std::get throws if the value is not a double.
    for (std::size_t i = 0; i < record.FieldCount(); ++i)
        if (record.FieldName(i) == "KFactor")
            return std::get<double>(values ? (*values)[i] : record.Get(i));
    // Without a KFactor field the result is nullopt.
    return std::nullopt;
}

// Records what the report hooks receive, and gives the record an identity of Birch, which saved
// files carry as their model.
class NamedMainWindow : public FakeMainWindow {
public:
    using FakeMainWindow::FakeMainWindow;
    RecordIdentity identity{"Birch", ""};
    RecordIdentity Identity() override { return identity; }
    // What the report was given: the record's K, and the edits' K.
    std::optional<double> reportedK;
    std::optional<double> editedK;
    // Receives the held record, whose K must be the instrument's.
    void CompleteReport(const RecordAccess& record, ReportSheet&) override {
        reportedK = KOf(record);
    }
    void AddUnsentEdits(const RecordAccess& held, const std::vector<FieldValue>& edited,
                        ReportSheet&) override {
        editedK = KOf(held, &edited);
    }
};

// main is built from bench.port, so bench must be declared first; members are constructed in
// declaration order.
struct SettingsFilesTest : ::testing::Test {
    DialogBench<vantrel::sim::BirchSimulator> bench;
    NamedMainWindow main{bench.port};
    ScriptedFileDialogService files;
    QTemporaryDir dir;
    std::unique_ptr<Dialog> dialog;

    // The scripted file chooser is installed for the fixture's lifetime and removed afterwards, so
    // later tests do not use it.
    SettingsFilesTest() { SetFileDialogService(&files); }
    ~SettingsFilesTest() override { SetFileDialogService(nullptr); }

    void Open() {
        // Opening reads the instrument; boxes and traffic are then cleared, so each test sees only
        // what it caused.
        dialog = std::make_unique<Dialog>(main, "Idle", "Online - COM1: @ 1200bps");
        DialogBench<vantrel::sim::BirchSimulator>::Open(*dialog);
        bench.messages.boxes.clear();
        bench.sent.clear();
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void Click(int id) { dialog->ControlAs<QAbstractButton>(id)->click(); }
    // The next file chooser returns this path. With nothing queued, the chooser acts as cancelled,
    // as at the end of AFileThatCannotBeLoadedChangesNothing.
    void Choose(const QString& path) { files.paths.push_back(path); }
    std::string Read(const QString& path) const {
        std::string text, error;
        EXPECT_TRUE(vantrel::ReadTextFile(path.toStdString(), text, error)) << error;
        return text;
    }
    void Write(const QString& path, const std::string& text) const {
        std::string error;
        ASSERT_TRUE(vantrel::WriteTextFile(path.toStdString(), text, error)) << error;
    }
};

// Saving writes the controls' text, while the record keeps what was read. Loading fills the
// controls and lists each change as "old -> new" without sending. Only Send writes the loaded
// value.
TEST_F(SettingsFilesTest, AFileFromOneInstrumentFillsTheControlsForAnotherAndWaitsForSend) {
    bench.instrument->kFactor = 8.309f;
    Open();
    // Saved is what the controls hold, not what was read.
    dialog->SetText(Dialog::kKFactorId, QStringLiteral("3.5"));
    Choose(Path("meter1.json"));
    Click(Dialog::kSaveFileId);
    EXPECT_TRUE(bench.messages.boxes.empty());
    EXPECT_TRUE(bench.sent.empty());
    const std::string saved = Read(Path("meter1.json"));
    EXPECT_NE(saved.find("\"model\": \"Birch\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"KFactor\": 3.5,"), std::string::npos) << saved;
    EXPECT_EQ(dialog->Record().KFactor, 8.309f) << "the record keeps what was read";

    // The next meter.
    bench.instrument->kFactor = 1.0f;
    // Refresh rereads, so the record holds the second meter's K of 1; the load's diff is measured
    // against that.
    Click(Dialog::kRefreshId);
    bench.sent.clear();
    Choose(Path("meter1.json"));
    Click(Dialog::kLoadFileId);
    EXPECT_EQ(dialog->ReadNumber(Dialog::kKFactorId), 3.5);
    ASSERT_EQ(bench.messages.boxes.size(), 1u);
    const auto& box = bench.messages.boxes.front();
    EXPECT_EQ(box.caption, "Load Parameters");
    EXPECT_TRUE(box.text.contains("Nothing is sent until Send.")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QRegularExpression("\\n  KFactor: 1 -> 3\\.5(\\n|$)")))
        << box.text.toStdString();
    EXPECT_TRUE(bench.sent.empty()) << bench.sent;
    EXPECT_EQ(bench.instrument->kFactor, 1.0f);

    bench.messages.boxes.clear();
    Click(Dialog::kSendId);
    EXPECT_EQ(bench.instrument->kFactor, 3.5f);
    EXPECT_EQ(bench.messages.boxes.back().text, kLoadComplete);
}

TEST_F(SettingsFilesTest, AFileThatCannotBeLoadedChangesNothing) {
    Open();
    Choose(Path("meter.json"));
    Click(Dialog::kSaveFileId);
    const std::string good = Read(Path("meter.json"));
    std::string alder = good;
    // Replacing the seven characters of "\"Birch\"" makes a well-formed file of another model.
    // cut.json loses its last 20 characters, and absent.json is never written.
    alder.replace(alder.find("\"Birch\""), 7, "\"Alder\"");
    Write(Path("alder.json"), alder);
    Write(Path("cut.json"), good.substr(0, good.size() - 20));
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"alder.json", "The file holds the settings of the Alder, not of the Birch."},
        {"cut.json", "The file is not a settings file that can be read"},
        {"absent.json", "Cannot read"},
    };
    // An edit made before the loads must survive each failed load.
    dialog->SetText(Dialog::kKFactorId, QStringLiteral("4.25"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        bench.messages.boxes.clear();
        Choose(Path(c.file));
        Click(Dialog::kLoadFileId);
        ASSERT_EQ(bench.messages.boxes.size(), 1u);
        EXPECT_TRUE(bench.messages.boxes[0].text.startsWith(QString::fromLatin1(c.message)))
            << bench.messages.boxes[0].text.toStdString();
        EXPECT_EQ(dialog->Text(Dialog::kKFactorId), "4.25");
    }
    // Cancelling the chooser does nothing at all.
    bench.messages.boxes.clear();
    Click(Dialog::kLoadFileId);
    EXPECT_TRUE(bench.messages.boxes.empty());
    EXPECT_TRUE(bench.sent.empty());
}

TEST_F(SettingsFilesTest, TheReportIsAOnePagePdf) {
    Open();
    Choose(Path("report.pdf"));
    Click(Dialog::kReportId);
    EXPECT_TRUE(bench.messages.boxes.empty());
    const std::string pdf = Read(Path("report.pdf"));
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b"));
    // Counts "/Type /Page" objects; \b keeps "/Pages" from being counted, so exactly one page is
    // required.
    EXPECT_EQ(QString::fromLatin1(pdf.data(), static_cast<qsizetype>(pdf.size())).count(page), 1);
}

// The report takes the instrument's K from the record, and the unsent edit of 2.5 through
// AddUnsentEdits; neither sends anything nor clears the edit.
TEST_F(SettingsFilesTest, TheReportHoldsWhatTheInstrumentHoldsAndTheEditsNotSentApart) {
    Open();
    auto* k = dialog->ControlAs<QLineEdit>(Dialog::kKFactorId);
    ASSERT_NE(k, nullptr);
    const double held = k->text().toDouble();
    ASSERT_NE(held, 2.5);
    k->setText("2.5");
    Choose(Path("report.pdf"));
    Click(Dialog::kReportId);
    EXPECT_TRUE(bench.messages.boxes.empty());
    ASSERT_TRUE(main.reportedK);
    EXPECT_NEAR(*main.reportedK, held, 1e-6) << "the instrument's K, not the edit";
    ASSERT_TRUE(main.editedK) << "the edits go to the report apart";
    EXPECT_EQ(*main.editedK, 2.5);
    EXPECT_TRUE(bench.sent.empty()) << "nothing sent";
    EXPECT_EQ(k->text(), "2.5") << "the dialog keeps the edit";
}

}  // namespace

namespace {

// Gives a pointer into values, or nullptr when the name is absent; it is valid only while values
// lives.
const std::string* JournalValue(const JournalValues& values, const std::string& name) {
    for (const auto& [field, value] : values)
        if (field == name) return &value;
    return nullptr;
}

// Send leaves one change journal entry: what the instrument held as found,
// what went out, and what the read-back found; a Send the instrument refuses
// says so in its entry.
TEST_F(SettingsFilesTest, SendKeepsWhatWasFoundSentAndLeftInTheChangeJournal) {
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    // The journal's default folder is redirected into the temporary dir so the test reads only its
    // own entry; the old value is restored at the end.
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    bench.instrument->kFactor = 8.25f;
    Open();
    dialog->SetText(Dialog::kKFactorId, QStringLiteral("3.5"));
    Click(Dialog::kSendId);
    EXPECT_EQ(bench.instrument->kFactor, 3.5f);

    // One entry holds the K found (8.25), sent (3.5) and left after read-back (3.5). Equal sizes
    // for the found and sent lists tie each sent field to a found one.
    const JournalRead read = ReadJournal(ChangeJournal::DefaultFolder());
    EXPECT_TRUE(read.skipped.empty());
    ASSERT_EQ(read.entries.size(), 1u);
    const JournalEntry& entry = read.entries[0];
    EXPECT_EQ(entry.intent.operation, "send");
    EXPECT_EQ(entry.intent.model, "Birch");
    EXPECT_EQ(entry.Result(), "done");
    ASSERT_TRUE(JournalValue(entry.intent.asFound, "KFactor"));
    EXPECT_EQ(*JournalValue(entry.intent.asFound, "KFactor"), "8.25");
    EXPECT_EQ(*JournalValue(entry.intent.sent, "KFactor"), "3.5");
    ASSERT_TRUE(entry.outcome && JournalValue(entry.outcome->asLeft, "KFactor"));
    EXPECT_EQ(*JournalValue(entry.outcome->asLeft, "KFactor"), "3.5");
    EXPECT_EQ(entry.intent.asFound.size(), entry.intent.sent.size());
    if (before.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", before);
}

}  // namespace
