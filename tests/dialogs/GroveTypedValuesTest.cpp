// A value typed for a Grove or a Grove Battery reaches the instrument as
// typed or is refused with the setting's allowed range or rows, and nothing
// at all is sent: on the command line, in the dialog and from a settings
// file. A label emptied on purpose is written and read back as empty.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTemporaryDir>
#include <sstream>

#include "DialogBench.h"
#include "cli/SettingsCommands.h"
#include "dialogs/CConfigGroveBatteryDlg.h"
#include "dialogs/CConfigGroveDlg.h"
#include "platform/TextFile.h"
#include "sim/models/GroveBatterySimulator.h"
#include "sim/models/GroveSimulator.h"
#include "ui/FileDialogs.h"

namespace {

using vantrel::sim::GroveBatterySimulator;
using vantrel::sim::GroveSimulator;

// The context carries only the port pointer, so the bench that owns the port must outlive every
// call that uses the context.
DriverContext On(CSerialPort& port) {
    DriverContext context;
    context.port = &port;
    return context;
}

struct Outcome {
    int code = 0;
    std::string out;
    std::string err;
    // These are the bytes the bench recorded during this one call.
    std::string sent;
};

template <class Simulator>
Outcome Set(DialogBench<Simulator>& bench, Model model, const std::string& assignment) {
    const ModelBinding& binding = BindingOf(model);
    std::ostringstream out, err;
    // Clearing first means `sent` holds only this assignment's traffic; the first variant is used
    // whatever the simulated instrument reports.
    bench.sent.clear();
    Outcome o;
    o.code = SetSettings(binding, binding.variants.front(), On(bench.port), {assignment}, out, err);
    o.out = out.str();
    o.err = err.str();
    o.sent = bench.sent;
    return o;
}

// Each row fills exactly one of `refusal` and `command`, since CheckTyped branches on whether
// `refusal` is null.
struct Typed {
    int variant;  // the Grove's; 0 for the Grove Battery
    const char* assignment;
    // Refused: the start of the message; accepted: null.
    const char* refusal;
    // Accepted: the command that carries it.
    const char* command;
};

// This is the full list of display modes for variant 4, which the settings-file case at Send
// expects after "must be ".
constexpr const char* kBidiModeRows =
    "one of 0 (Flow Rate & Total In Active Direction), 1 (Flow Rate In Active Direction), 2 "
    "(Flow Total In Active Direction), 3 (Flow Total In Active Direction & Both Totals), 4 (Both "
    "Totals)";

// Accepted values reach the instrument as eight-character numbers. For example, PulseWidth=50
// sends w=50.00000 and 5000 sends w=5000.000, and both 0.0630902 and 0.06309 become m=0.063090. A
// 32-byte label is refused, while a 31-byte one is sent whole.
const Typed kGroveTyped[] = {
    {4, "LcdMode=9", "LcdMode must be a whole number from 0 to 4\n", nullptr},
    {4, "LcdMode=-1", "LcdMode must be a whole number from 0 to 4\n", nullptr},
    {4, "OutputMode=5",
     "OutputMode must be one of 0 (Dual Pulse), 1 (Pulse + Direction), 2 (Raw Pulse)\n", nullptr},
    {4, "PulseWidth=7", "PulseWidth must be from 50 to 5000 ms in steps of 50\n", nullptr},
    {4, "PulseWidth=75", "PulseWidth must be from 50 to 5000 ms in steps of 50\n", nullptr},
    {2, "PulseWidth=5050", "PulseWidth must be from 50 to 5000 ms in steps of 50\n", nullptr},
    {4, "PulseVolume=-1", "PulseVolume must be from 0 to 99999999\n", nullptr},
    {4, "RateFactor=0.5", "RateFactor must be one of 1 (gpm), 60 (gph), 0.0630902 (l/sec)",
     nullptr},
    {4, "TotalFactor=-1", "TotalFactor must be one of 1 (gallons), 3.785412 (liters)", nullptr},
    {4, "LcdMode=4", nullptr, "d=0004\r"},
    {4, "OutputMode=1", nullptr, "p=0001\r"},
    {2, "PulseWidth=5000", nullptr, "w=5000.000\r"},
    {4, "PulseWidth=50", nullptr, "w=50.00000\r"},
    {2, "PulseVolume=0.12345", nullptr, "x=0.123450\r"},
    {4, "PulseVolume=0", nullptr, "x=0.000000\r"},
    {1, "RateFactor=0.0630902", nullptr, "m=0.063090\r"},
    {1, "RateFactor=0.06309", nullptr, "m=0.063090\r"},
    {3, "TotalFactor=0.00307", nullptr, "g=0.003070\r"},
    {4, "LabelA=\xE9t\xE9", nullptr, "+a=\xE9t\xE9\r"},
    {4, "LabelA=abcdefghijklmnopqrstuvwxyz012345",
     "LabelA is longer than the 31 characters (bytes) the instrument keeps\n", nullptr},
    {4, "LabelB=up\x01stream", "LabelB holds a control character", nullptr},
    {4, "LabelA=abcdefghijklmnopqrstuvwxyz01234", nullptr,
     "+a=abcdefghijklmnopqrstuvwxyz01234\r"},
};

// Battery commands begin with $ and end with CR LF. A pulse width is sent as its code (250 ms
// sends 2) and a unit row as one hex digit (13 sends d).
const Typed kBatteryTyped[] = {
    {0, "DisplayMode=7",
     "DisplayMode must be one of 0 (Toggle Rate/Flow), 1 (Flow Rate), 2 (Flow Total)\n", nullptr},
    {0, "PulseWidth=75", "PulseWidth must be one of 50, 100, 250 ms\n", nullptr},
    {0, "RateUnitRow=7", "RateUnitRow must be one of 0 (gpm), 1 (l/sec)", nullptr},
    {0, "TotalUnitRow=14", "TotalUnitRow must be one of 0 (gallons), 1 (gal x100)", nullptr},
    {0, "DisplayMode=2", nullptr, "$d=2\r\n"},
    {0, "PulseWidth=250", nullptr, "$w=2\r\n"},
    {0, "TotalUnitRow=13", nullptr, "$g=d\r\n"},
};

template <class Simulator>
void CheckTyped(DialogBench<Simulator>& bench, Model model, const Typed& c) {
    const std::string where = std::string(InfoOf(model).name) + " variant " +
                              std::to_string(c.variant) + ", " + c.assignment;
    std::ostringstream checkErr;
    // CheckAssignments uses no port, yet it must reach the same verdict as the full set, which
    // talks to the instrument.
    EXPECT_EQ(CheckAssignments(BindingOf(model), BindingOf(model).variants.front(), {c.assignment},
                               checkErr),
              c.refusal == nullptr)
        << where << ": " << checkErr.str();
    const Outcome o = Set(bench, model, c.assignment);
    if (c.refusal) {
        // Exit code 2 marks a refusal made before any traffic; compare code 1 in the variant test,
        // where the refusal comes after the read.
        EXPECT_EQ(o.code, 2) << where;
        // rfind at position 0 is a starts-with test, so only the beginning of the message has to
        // match.
        EXPECT_EQ(o.err.rfind(c.refusal, 0), 0u) << where << ": " << o.err;
        EXPECT_EQ(o.sent, "") << where << ": nothing at all is sent";
    } else {
        EXPECT_EQ(o.code, 0) << where << ": " << o.err;
        // A substring check is used because the set also sends its read and any other commands
        // around this one.
        EXPECT_NE(o.sent.find(c.command), std::string::npos) << where << ": " << o.sent;
    }
}

TEST(GroveTypedValues, TheCommandLineSendsWhatTheDialogOffersAndRefusesTheRest) {
    for (const Typed& c : kGroveTyped) {
        DialogBench<GroveSimulator> bench;
        // The variant is set before CheckTyped, so the read inside Set reports it.
        bench.instrument->variant = c.variant;
        CheckTyped(bench, Model::Grove, c);
    }
    for (const Typed& c : kBatteryTyped) {
        DialogBench<GroveBatterySimulator> bench;
        CheckTyped(bench, Model::GroveBattery, c);
    }
}

TEST(GroveTypedValues, ADisplayModeOnlyTheOtherVariantListsIsRefusedOnceTheVariantIsKnown) {
    // The variant is the instrument's word: a one-direction Grove has three
    // display modes, so 3 is refused after the read, before any write.
    DialogBench<GroveSimulator> bench;
    bench.instrument->variant = 2;
    const Outcome o = Set(bench, Model::Grove, "LcdMode=3");
    // The refusal comes after the read, so the exit code is 1 and the message adds that nothing
    // was sent.
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err,
              "LcdMode must be one of 0 (Toggle Flow Rate & Total), 1 (Flow Rate), 2 (Flow "
              "Total); nothing was sent\n");
    EXPECT_EQ(o.sent, "v\r") << "only the read";
    // The instrument keeps its default of 0.
    EXPECT_EQ(bench.instrument->lcdMode, 0);

    // The same bench is reused with only the variant changed, so the same value is now accepted
    // and written.
    bench.instrument->variant = 4;
    const Outcome bidi = Set(bench, Model::Grove, "LcdMode=3");
    EXPECT_EQ(bidi.code, 0) << bidi.err;
    EXPECT_EQ(bench.instrument->lcdMode, 3);
}

TEST(GroveTypedValues, AnEmptiedLabelIsWrittenAndReadBackAsEmpty) {
    // Before, the empty label was written and every later read failed: the
    // instrument could not be reached through the program again.
    DialogBench<GroveSimulator> bench;
    bench.instrument->variant = 4;
    const Outcome o = Set(bench, Model::Grove, "LabelB=");
    EXPECT_EQ(o.code, 0) << o.err;
    // An empty label still goes out as its command, with nothing between "=" and the carriage
    // return.
    EXPECT_NE(o.sent.find("+b=\r"), std::string::npos) << o.sent;
    EXPECT_EQ(bench.instrument->labelB, "");
    // The readback listing prints the emptied label with nothing after "= ".
    EXPECT_NE(o.out.find("  LabelB = \n"), std::string::npos) << o.out;

    // This second set succeeds only if the read at its start works against the emptied label.
    const Outcome again = Set(bench, Model::Grove, "LabelB=south");
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(bench.instrument->labelB, "south");
}

class NamedMainWindow : public FakeMainWindow {
public:
    using FakeMainWindow::FakeMainWindow;
    // This identity matches the model and variant named in the settings file of
    // ASettingsFileValueNoListHasIsRefusedAtSend.
    RecordIdentity Identity() override { return {"Grove", "4"}; }
};

struct GroveDialogEntries : ::testing::Test {
    // Declaration order matters here: `main` takes `bench.port`, so the bench has to be built
    // first.
    DialogBench<GroveSimulator> bench;
    NamedMainWindow main{bench.port};
    ScriptedFileDialogService files;
    std::unique_ptr<CConfigGroveDlg> dialog;

    // The scripted file service is installed for the fixture's lifetime and removed in the
    // destructor, so no later test is left with a pointer to it.
    GroveDialogEntries() { SetFileDialogService(&files); }
    ~GroveDialogEntries() override { SetFileDialogService(nullptr); }
    void Open(int variant) {
        // The variant is set before the dialog exists because building the dialog reads the
        // instrument.
        bench.instrument->variant = variant;
        dialog = std::make_unique<CConfigGroveDlg>(main, "Idle", "Online");
        DialogBench<GroveSimulator>::Open(*dialog);
        ASSERT_TRUE(bench.messages.boxes.empty());
        // Clearing here means a case's `sent` holds only what its own Send wrote.
        bench.sent.clear();
    }
    void Click(int id) { dialog->ControlAs<QAbstractButton>(id)->click(); }
};

TEST_F(GroveDialogEntries, AnEntryTheInstrumentDoesNotTakeIsRefusedAndNothingIsSent) {
    struct Case {
        int variant;
        int field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {2, CConfigGroveDlg::kPulseVolumeId, "-1", "PulseVolume -1: must be from 0 to 99999999"},
        {4, CConfigGroveDlg::kLabelAId, "\xE2\x82\xAC uro",
         "Invalid A Direction Label:\nThe instrument shows single-byte (Latin-1) characters only"},
        {3, CConfigGroveDlg::kLabelBId, "up\rstream",
         "Invalid B Direction Label:\nA control character would end the label early"},
        {1, CConfigGroveDlg::kRate20mAId, "123456789",
         "Invalid High Setting (20ma):\nThe number is too large for the instrument"},
        {4, CParameterDialogBase::kOffsetId, "-12345678",
         "Invalid Offset:\nThe number is too large for the instrument"},
    };
    for (const Case& c : cases) {
        // Each case opens a new dialog, replacing the previous one, so entries do not carry over
        // between cases.
        Open(c.variant);
        dialog->SetText(c.field, QString::fromUtf8(c.text));
        Click(CParameterDialogBase::kSendId);
        ASSERT_EQ(bench.messages.boxes.size(), 1u) << c.text;
        EXPECT_EQ(bench.messages.boxes[0].text.toStdString(), c.message);
        EXPECT_EQ(bench.sent, "") << c.text;
        // The status stays "Idle" because the refusal happens before any exchange begins.
        EXPECT_EQ(dialog->StatusText(0), "Idle") << c.text;
        // Clearing is needed because the next case asserts that exactly one box appears.
        bench.messages.boxes.clear();
    }
}

TEST_F(GroveDialogEntries, ASettingsFileValueNoListHasIsRefusedAtSend) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grove.json"));
    std::string error;
    ASSERT_TRUE(vantrel::WriteTextFile(path.toStdString(),
                                       "{\"schema\": 1, \"model\": \"Grove\", \"variant\": \"4\", "
                                       "\"fields\": {\"LcdMode\": 9}}",
                                       error))
        << error;
    Open(4);
    // The Load click takes this scripted path instead of asking the user.
    files.paths.push_back(path);
    Click(CParameterDialogBase::kLoadFileId);
    // Boxes raised by the load are dropped so that only the Send's refusal is counted.
    bench.messages.boxes.clear();
    // No list row is selected (-1), yet the held text keeps the value 9 the file carried, so Send
    // can still refuse it by its value.
    EXPECT_EQ(dialog->SelectedRow(CConfigGroveDlg::kDisplayModeId), -1);
    EXPECT_EQ(dialog->HeldText(CConfigGroveDlg::kDisplayModeId), "9 (not in the list)");
    Click(CParameterDialogBase::kSendId);
    ASSERT_EQ(bench.messages.boxes.size(), 1u);
    EXPECT_EQ(bench.messages.boxes[0].text.toStdString(),
              std::string("LcdMode 9: must be ") + kBidiModeRows);
    EXPECT_EQ(bench.sent, "");
}

TEST(GroveBatteryTypedValues, AnEmptyVersionLineIsReadAsEmpty) {
    DialogBench<GroveBatterySimulator> bench;
    // Reading an instrument whose version line is empty must still succeed with exit code 0.
    bench.instrument->version = "";
    std::ostringstream out, err;
    const ModelBinding& binding = BindingOf(Model::GroveBattery);
    EXPECT_EQ(GetSettings(binding, binding.variants.front(), On(bench.port), false, out, err), 0)
        << err.str();
}

}  // namespace
