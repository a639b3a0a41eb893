// A value typed for a Dune reaches the instrument as typed (rounding only
// decimals its port cannot carry) or is refused with the setting's allowed
// range or rows, and nothing at all is sent: on the command line, in the
// dialogs and from a settings file. What no list row has is shown as what
// it is: in the dialogs, in `get` and on the page.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTemporaryDir>
#include <set>
#include <sstream>

#include "DialogBench.h"
#include "cli/SettingsCommands.h"
#include "dialogs/CConfigDuneDlg.h"
#include "dialogs/CConfigDuneNetDlg.h"
#include "platform/TextFile.h"
#include "sim/models/DuneN2Simulator.h"
#include "sim/models/DuneNetSimulator.h"
#include "sim/models/DuneSimulator.h"
#include "ui/FileDialogs.h"

namespace {

using vantrel::sim::DuneN2Simulator;
using vantrel::sim::DuneNetSimulator;
using vantrel::sim::DuneSimulator;
using vantrel::sim::DuneVariant;
using V = DuneVariantKind;
using D = CConfigDuneDlg;
using N = CConfigDuneNetDlg;

// The four variants that talk over the service port's text commands.
const std::set<V> kServicePort{V::Plain, V::LonWorks, V::Bacnet, V::Modbus};
// Same membership as kServicePort, named for the cases where units per pulse is limited to
// 0..99999.
const std::set<V> kFiveDigitUnits{V::Plain, V::LonWorks, V::Bacnet, V::Modbus};
// Every variant except the Net, whose pulse widths also allow 10-ms steps below 100.
const std::set<V> kFiftyStepWidths{V::Plain, V::LonWorks, V::Bacnet, V::Modbus, V::N2};
const std::set<V> kAll{V::Plain, V::LonWorks, V::Bacnet, V::Modbus, V::N2, V::Net};

const char* CliName(V kind) {
    switch (kind) {
        case V::LonWorks:
            return "lw";
        case V::Bacnet:
            return "bn";
        case V::Modbus:
            return "mb";
        case V::N2:
            return "n2";
        case V::Net:
            return "net";
        default:
            // Plain and any other kind fall through to "plain".
            return "plain";
    }
}

const ModelVariant& VariantOf(V kind) {
    for (const ModelVariant& variant : BindingOf(Model::Dune).variants)
        if (variant.cliName == CliName(kind)) return variant;
    // An unknown name falls back to the first variant.
    return BindingOf(Model::Dune).variants.front();
}

DriverContext On(CSerialPort& port) {
    DriverContext context;
    context.port = &port;
    return context;
}

template <class Simulator>
void Prepare(DialogBench<Simulator>& bench, V kind) {
    // The other variants are left as their simulator class makes them.
    if (kind == V::LonWorks) bench.instrument->SetVariant(DuneVariant::LonWorks);
    if (kind == V::Bacnet) bench.instrument->SetVariant(DuneVariant::Bacnet);
    if (kind == V::Modbus) bench.instrument->SetVariant(DuneVariant::Modbus);
}

struct Typed {
    std::set<V> variants;
    // Text in the form Name=value, passed to the check and to `set` alike.
    const char* assignment;
    // Refused: the message, whole; accepted: null.
    const char* refusal;
    // Accepted: the command that carries it (none checked for the N2's
    // frames).
    const char* command;
};

// The whole first line of the refusal, newline included, as CheckTyped compares it.
constexpr const char* kRateRows =
    "FlowRateFactor must be one of 1 (gpm), 60 (gph), 0.0630902 (l/sec), 3.785412 (l/min), "
    "227.1247 (l/hr), 0.002228009 (ft3/sec), 0.1336806 (ft3/min), 8.020833 (ft3/hr), "
    "6.30902e-05 (m3/sec), 0.003785412 (m3/min), 0.2271247 (m3/hr)\n";

// Each case runs on every variant in its set. For example, PulseWidth=75 is refused on the 50-step
// variants because 75 is not a multiple of 50, and on the Net because it lies in the 10-step band
// but is not a multiple of 10; 110 falls between that band's top of 100 and 150.
const Typed kTyped[] = {
    {kFiftyStepWidths, "PulseWidth=75", "PulseWidth must be from 50 to 5000 ms in steps of 50\n",
     nullptr},
    {kFiftyStepWidths, "PulseWidth=6000", "PulseWidth must be from 50 to 5000 ms in steps of 50\n",
     nullptr},
    {kFiftyStepWidths, "PulseWidth=20", "PulseWidth must be from 50 to 5000 ms in steps of 50\n",
     nullptr},
    {kServicePort, "PulseWidth=5000", nullptr, "w=5000\r"},
    {{V::Net},
     "PulseWidth=75",
     "PulseWidth must be from 10 to 100 ms in steps of 10, or from 150 to 5000 ms in steps of "
     "50\n",
     nullptr},
    {{V::Net},
     "PulseWidth=110",
     "PulseWidth must be from 10 to 100 ms in steps of 10, or from 150 to 5000 ms in steps of "
     "50\n",
     nullptr},
    {{V::Net}, "PulseWidth=30", nullptr, "w=30\r"},
    {{V::Net}, "PulseWidth=150", nullptr, "w=150\r"},
    {kFiveDigitUnits, "UnitsPerPulse=-5", "UnitsPerPulse must be from 0 to 99999\n", nullptr},
    {{V::N2, V::Net}, "UnitsPerPulse=-5", "UnitsPerPulse must be from 0 to 99999999\n", nullptr},
    {{V::Plain},
     "UnitsPerPulse=99999.9996",
     "UnitsPerPulse 99999.9996 is too large for the instrument's seven-character setting\n",
     nullptr},
    {{V::Plain}, "UnitsPerPulse=99999", nullptr, "u=99999\r"},
    {{V::LonWorks}, "UnitsPerPulse=12.345", nullptr, "u=12.35\r"},
    {{V::Net},
     "UnitsPerPulse=99999999.9996",
     "UnitsPerPulse is too large for the instrument's ten-character setting\n",
     nullptr},
    {{V::N2}, "UnitsPerPulse=123456", nullptr, nullptr},
    {kAll, "FlowRateFactor=0.5", kRateRows, nullptr},
    {{V::Plain}, "FlowRateFactor=0.0630902", nullptr, "H=6.309020E-002\r"},
    {{V::Net}, "FlowRateFactor=0.0630902", nullptr, "H=87\r"},
    {kAll, "FlowFilter=11", "FlowFilter must be a whole number from 1 to 10\n", nullptr},
    {kAll, "EnergyFilter=2.5", "EnergyFilter must be a whole number from 1 to 10\n", nullptr},
    {kServicePort, "EnergyFilter=10", nullptr, "E=10\r"},
    {kServicePort, "KFactor=123456789",
     "KFactor 123456789 is too large for the instrument's ten-character setting\n", nullptr},
    {{V::Plain},
     "Offset=-12345678",
     "Offset -12345678 is too large for the instrument's ten-character setting\n",
     nullptr},
    {{V::Bacnet}, "KFactor=12345678", nullptr, "k=12345678\r"},
    {{V::Net},
     "BitRateCode=4",
     "BitRateCode must be one of 0 (9600), 1 (19200), 2 (38400), 3 (76800)\n",
     nullptr},
    {{V::Net}, "ModbusMode=0", "ModbusMode must be one of 2 (RTU), 1 (ASCII)\n", nullptr},
    {{V::Net},
     "NetworkProtocol=3",
     "NetworkProtocol must be one of 0 (Pulse Out Only), 1 (BACnet), 2 (Modbus)\n",
     nullptr},
    {{V::Net}, "DeviceId=4194303", "DeviceId must be a whole number from 0 to 4194302\n", nullptr},
    {{V::Net}, "NetworkAddress=300", "NetworkAddress must be 0 to 255\n", nullptr},
    {{V::Net},
     "T1Correction=-12345678",
     "T1Correction is too large for the instrument's ten-character setting\n",
     nullptr},
    {{V::Net}, "BitRateCode=3", nullptr, "B=3\r"},
    {{V::Net}, "ModbusMode=1", nullptr, "Q=1\r"},
};

template <class Simulator>
void CheckTyped(V kind, const Typed& c) {
    // A fresh bench per case, so a value accepted by one case never shapes the next.
    DialogBench<Simulator> bench;
    Prepare(bench, kind);
    const std::string where = std::string("Dune ") + CliName(kind) + ", " + c.assignment;
    const ModelBinding& binding = BindingOf(Model::Dune);
    std::ostringstream checkErr;
    // The check alone must agree with `set`: it passes only when the case carries no refusal.
    EXPECT_EQ(CheckAssignments(binding, VariantOf(kind), {c.assignment}, checkErr),
              c.refusal == nullptr)
        << where << ": " << checkErr.str();
    std::ostringstream out, err;
    bench.sent.clear();
    // `set` is run even for refused cases, so that exit code 2 and an empty send log can be
    // checked.
    const int code =
        SetSettings(binding, VariantOf(kind), On(bench.port), {c.assignment}, out, err);
    if (c.refusal) {
        EXPECT_EQ(code, 2) << where;
        // Only the first line of stderr is compared; when there is no newline, find gives npos,
        // npos+1 wraps to 0 and the substring is empty.
        EXPECT_EQ(err.str().substr(0, err.str().find('\n') + 1), c.refusal) << where;
        // A refusal must stop `set` before any byte reaches the port.
        EXPECT_EQ(bench.sent, "") << where << ": nothing at all is sent";
    } else {
        EXPECT_EQ(code, 0) << where << ": " << err.str();
        // A null command accepts any send, as for the N2's frames.
        if (c.command) {
            EXPECT_NE(bench.sent.find(c.command), std::string::npos) << where << ": " << bench.sent;
        }
    }
}

TEST(DuneTypedValues, TheCommandLineSendsWhatTheDialogOffersAndRefusesTheRest) {
    for (const Typed& c : kTyped) {
        for (const V kind : c.variants) {
            // Each variant gets its own simulator class, as in the command-line cases.
            if (kind == V::N2)
                CheckTyped<DuneN2Simulator>(kind, c);
            else if (kind == V::Net)
                CheckTyped<DuneNetSimulator>(kind, c);
            else
                CheckTyped<DuneSimulator>(kind, c);
        }
    }
}

// A typed entry in the dialog: refused with its message and nothing sent,
// or sent as the given command (or, over N2, held by the instrument).
struct Entry {
    std::set<V> variants;
    // The dialog control's id, from D:: or, for Net-only fields, N::.
    int field;
    const char* text;  // UTF-8
    const char* message;
    const char* command;
};

// The Net's K and Offset rows repeat the service-port refusals in a separate dialog class. The N2
// accepts 123456789 because its floats have no character limit. The Net's T1 entry -1.23456 is
// sent as 1=-1.2346, rounded to four decimals. A name with a character outside single-byte Latin-1
// is refused, while one whose characters fit is sent as single bytes.
const Entry kEntries[] = {
    {kServicePort, D::kKFactorId, "123456789",
     "Invalid K Factor:\nThe number is too large for the instrument", nullptr},
    {{V::Net},
     D::kKFactorId,
     "123456789",
     "Invalid K Factor:\nThe number is too large for the instrument",
     nullptr},
    {kServicePort, D::kOffsetId, "-12345678",
     "Invalid Offset:\nThe number is too large for the instrument", nullptr},
    {{V::Net},
     D::kOffsetId,
     "-12345678",
     "Invalid Offset:\nThe number is too large for the instrument",
     nullptr},
    {kServicePort, D::kKFactorId, "12345678", nullptr, "k=12345678\r"},
    {{V::Net}, D::kOffsetId, "-1234567", nullptr, "o=-1234567\r"},
    {{V::N2}, D::kKFactorId, "123456789", nullptr, nullptr},
    {kFiveDigitUnits, D::kUnitsPerPulseId, "-5", "Invalid Units/Pulse:\nMust be from 0 to 99999",
     nullptr},
    {{V::N2, V::Net},
     D::kUnitsPerPulseId,
     "-5",
     "Invalid Units/Pulse:\nMust be from 0 to 99999999",
     nullptr},
    {{V::Plain}, D::kUnitsPerPulseId, "99999", nullptr, "u=99999\r"},
    {{V::N2}, D::kUnitsPerPulseId, "123456", nullptr, nullptr},
    {{V::Net},
     N::kT1CorrectionId,
     "123456789",
     "Invalid T1 Correction:\nThe number is too large for the instrument",
     nullptr},
    {{V::Net},
     N::kT2CorrectionId,
     "-12345678",
     "Invalid T2 Correction:\nThe number is too large for the instrument",
     nullptr},
    {{V::Net}, N::kT1CorrectionId, "-1.23456", nullptr, "1=-1.2346\r"},
    {{V::Net},
     N::kDeviceNameId,
     "\xE2\x82\xAC uro",
     "Invalid BACnet Device Name:\nThe instrument shows single-byte (Latin-1) characters only",
     nullptr},
    {{V::Net}, N::kDeviceNameId, "\xC3\xA9t\xC3\xA9", nullptr, "!=\xE9t\xE9\r"},
};

std::unique_ptr<CConfigDuneDlg> DialogOf(MainWindowLink& main, V kind) {
    if (kind == V::Net) return std::make_unique<CConfigDuneNetDlg>(main, "Idle", "Online");
    return std::make_unique<CConfigDuneDlg>(main, kind, "Idle", "Online");
}

template <class Simulator>
void CheckEntry(V kind, const Entry& e) {
    // The bench starts at factory values; only the variant is set.
    DialogBench<Simulator> bench;
    Prepare(bench, kind);
    const std::string where = std::string("Dune ") + CliName(kind) + ", " + e.text;
    auto dialog = DialogOf(bench.main, kind);
    DialogBench<Simulator>::Open(*dialog);
    // Opening must succeed silently, so any box after Send comes from Send itself.
    ASSERT_TRUE(bench.messages.boxes.empty()) << where;
    // The log is cleared after opening, so reads done while opening are not counted as sent.
    bench.sent.clear();
    // The entry is decoded from UTF-8, so multi-byte characters reach the field as single
    // characters.
    dialog->SetText(e.field, QString::fromUtf8(e.text));
    dialog->template ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
    // Send always raises at least one box, whether it refuses or completes.
    ASSERT_FALSE(bench.messages.boxes.empty()) << where;
    if (e.message) {
        // A refusal shows exactly one box, with this text, and sends nothing.
        ASSERT_EQ(bench.messages.boxes.size(), 1u) << where;
        EXPECT_EQ(bench.messages.boxes[0].text.toStdString(), e.message) << where;
        EXPECT_EQ(bench.sent, "") << where << ": nothing at all is sent";
        // The first status pane reports that the refusal came at the parameter check.
        EXPECT_EQ(dialog->StatusText(0), "Parameter Check") << where;
        // A refused entry has no command to look for.
        return;
    }
    // A null command on an accepted entry checks only that no box refused it.
    if (e.command) {
        EXPECT_NE(bench.sent.find(e.command), std::string::npos) << where << ": " << bench.sent;
    }
}

TEST(DuneTypedValues, TheDialogsSendAnEntryAsTypedOrRefuseIt) {
    for (const Entry& e : kEntries) {
        for (const V kind : e.variants) {
            if (kind == V::N2)
                CheckEntry<DuneN2Simulator>(kind, e);
            else if (kind == V::Net)
                CheckEntry<DuneNetSimulator>(kind, e);
            else
                CheckEntry<DuneSimulator>(kind, e);
        }
    }
}

TEST(DuneTypedValues, TheN2CarriesWhatItsFieldsShow) {
    // N2 objects are single-precision floats: the dialog shows and sends
    // them whole, not in the service port's five or eight characters.
    DialogBench<DuneN2Simulator> bench;
    bench.instrument->meter.unitsPerPulse = 123456;
    bench.instrument->meter.kFactor = 1234.5678;
    bench.instrument->meter.offset = 12.345;
    // The N2 uses the shared dialog class, told apart by its kind.
    D dialog(bench.main, V::N2, "Idle", "Online");
    DialogBench<DuneN2Simulator>::Open(dialog);
    EXPECT_EQ(dialog.Text(D::kUnitsPerPulseId), "123456");
    // 1234.5678 narrowed to the N2's float reads back as 1234.5677, and the field shows the
    // float's own digits.
    EXPECT_EQ(dialog.Text(D::kKFactorId), "1234.5677");
    EXPECT_EQ(dialog.Text(D::kOffsetId), "12.345");
    dialog.SetText(D::kUnitsPerPulseId, QStringLiteral("98765.43"));
    dialog.ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
    // The simulator's value is narrowed before comparing, because only the float it carries must
    // match.
    EXPECT_EQ(static_cast<float>(bench.instrument->meter.unitsPerPulse), 98765.43f);

    // `get` shows the same.
    std::ostringstream out, err;
    // The `false` argument is passed through unchanged; the output is then searched for the lines
    // the dialog showed.
    ASSERT_EQ(
        GetSettings(BindingOf(Model::Dune), VariantOf(V::N2), On(bench.port), false, out, err), 0)
        << err.str();
    // Each `get` line is indented two spaces and ends in a newline, so the search matches whole
    // lines.
    EXPECT_NE(out.str().find("  K = 1234.5677\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("  Btu/pulse = 98765.43\n"), std::string::npos) << out.str();
}

TEST(DuneTypedValues, WhatNoRowHasIsShownAsWhatItIs) {
    DialogBench<DuneNetSimulator> net;
    // Each value lies outside its list: bit rate code 7, Modbus mode 0, a rate factor of 0.5 and a
    // 75-ms width between the 10-step and 50-step bands.
    net.instrument->net.bitRateCode = 7;
    net.instrument->net.modbusMode = 0;
    net.instrument->meter.flowRateFactor = 0.5;
    net.instrument->meter.pulseWidth = 75;
    N netDialog(net.main, "Idle", "Online");
    DialogBench<DuneNetSimulator>::Open(netDialog);
    // HeldText names the held value and that no row has it, rather than showing the nearest row.
    EXPECT_EQ(netDialog.HeldText(N::kBitRateId), "code 7 (not in the list)");
    EXPECT_EQ(netDialog.HeldText(N::kModbusModeId), "code 0 (not in the list)");
    EXPECT_EQ(netDialog.HeldText(N::kRateUnitsId), "factor 0.5 (not in the list)");
    EXPECT_EQ(netDialog.HeldText(N::kPulseWidthId), "75 (not in the list)");
    std::ostringstream out, err;
    ASSERT_EQ(GetSettings(BindingOf(Model::Dune), VariantOf(V::Net), On(net.port), false, out, err),
              0);
    // `get` shows a code no row has as "(none: N, kept)", while a factor no row has is shown as
    // the bare factor.
    for (const char* line : {"  Bit Rate = (none: 7, kept)\n", "  Modbus Mode = (none: 0, kept)\n",
                             "  Rate Units = (factor 0.5)\n", "  Pulse Width = (none: 75, kept)\n"})
        EXPECT_NE(out.str().find(line), std::string::npos) << line << out.str();

    DialogBench<DuneSimulator> plain;
    plain.instrument->meter.flowRateFactor = 0.5;
    plain.instrument->meter.energyTotalFactor = 0;
    plain.instrument->meter.flowFilter = 11;
    plain.instrument->meter.tempRange = 2;
    D dialog(plain.main, V::Plain, "Idle", "Online");
    DialogBench<DuneSimulator>::Open(dialog);
    EXPECT_EQ(dialog.HeldText(D::kRateUnitsId), "factor 0.5 (not in the list)");
    EXPECT_EQ(dialog.HeldText(D::kEnergyTotalUnitsId), "factor 0 (not in the list)");
    EXPECT_EQ(dialog.HeldText(D::kFlowFilterId), "11 (not in the list)");
    // With a total factor of 0 no unit name exists, so the units-per-pulse label is built from the
    // factor.
    EXPECT_EQ(dialog.Text(D::kUnitsPerPulseLabelId), "(factor 0)/pulse");
    // A temperature range of 2 matches none of the three sensor buttons, so none may appear
    // checked.
    for (const int id : {D::kThermistorId, D::kRtd1kId, D::kRtd100Id})
        EXPECT_FALSE(dialog.IsChecked(id)) << id;
    const PollOutcome poll = BindingOf(Model::Dune).poll(On(plain.port), VariantOf(V::Plain));
    bool shown = false;
    // Each write with this id overwrites `shown`, so the last such write decides the result.
    for (const auto& write : poll.writes)
        if (write.id == "FlowRateUnits") shown = write.value == "(factor 0.5)";
    EXPECT_TRUE(shown) << "the page names the factor, not the nearest unit";
}

// Identity reports model "Dune" and variant "plain", matching the model and variant in the file
// the test loads.
class NamedMainWindow : public FakeMainWindow {
public:
    using FakeMainWindow::FakeMainWindow;
    // Only the model and variant are given; the rest of the main window is FakeMainWindow's.
    RecordIdentity Identity() override { return {"Dune", "plain"}; }
};

TEST(DuneTypedValues, ASettingsFileValueNoListHasIsRefusedAtSend) {
    DialogBench<DuneSimulator> bench;
    NamedMainWindow main{bench.port};
    ScriptedFileDialogService files;
    // The scripted service answers the Load button's file dialog with the paths queued on it.
    SetFileDialogService(&files);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dune.json"));
    std::string error;
    // The file holds only a pulse width of 75, which no row of the Plain's 50-step list has.
    ASSERT_TRUE(vantrel::WriteTextFile(path.toStdString(),
                                       "{\"schema\": 1, \"model\": \"Dune\", \"variant\": "
                                       "\"plain\", \"fields\": {\"PulseWidth\": 75}}",
                                       error))
        << error;
    D dialog(main, V::Plain, "Idle", "Online");
    DialogBench<DuneSimulator>::Open(dialog);
    bench.sent.clear();
    // The queued path is the answer the next file dialog receives.
    files.paths.push_back(path);
    dialog.ControlAs<QAbstractButton>(CParameterDialogBase::kLoadFileId)->click();
    // Boxes raised by the load are cleared, so only Send's box is counted below.
    bench.messages.boxes.clear();
    EXPECT_EQ(dialog.HeldText(D::kPulseWidthId), "75 (not in the list)");
    dialog.ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
    // Loading accepts the value and shows it as held; only Send refuses it, with one box naming
    // the field.
    ASSERT_EQ(bench.messages.boxes.size(), 1u);
    EXPECT_EQ(bench.messages.boxes[0].text.toStdString(),
              "PulseWidth 75: must be from 50 to 5000 ms in steps of 50");
    // The log was cleared before the load, so neither the load nor the refused Send may have
    // written a byte.
    EXPECT_EQ(bench.sent, "");
    // The global file dialog service is set back to null for later tests.
    SetFileDialogService(nullptr);
}

}  // namespace
