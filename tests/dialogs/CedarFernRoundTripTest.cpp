// The Cedar and the Fern write back exactly what they read: for a table of
// instrument states (typical values, the most digits a setting carries,
// negative, tiny and large values, rate factors and filter coefficients no
// list row has, the delays' limits) an unchanged Send of the dialog, a `set`
// of one other setting, and `get --save` followed by `set --file` leave every
// setting as the instrument held it, to the digits its command carries.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTemporaryDir>
#include <functional>
#include <set>
#include <sstream>

#include "DialogBench.h"
#include "cli/SettingsCommands.h"
#include "devices/ReplyHelpers.h"
#include "dialogs/CConfigCedarDlg.h"
#include "dialogs/CConfigFernDlg.h"
#include "platform/TextFile.h"
#include "sim/models/CedarSimulator.h"
#include "sim/models/FernSimulator.h"

namespace {

using vantrel::sim::CedarSimulator;
using vantrel::sim::FernSimulator;

using Held = std::vector<std::pair<std::string, std::string>>;

// Numbers as their commands carry them, codes exactly.
Held HeldBy(const CedarSimulator& s) {
    // The rows come in a fixed order, and ExpectHeld pairs before and after by position, so both
    // snapshots must come from this same function. The names are the keys a `changed` set uses,
    // such as "KFactor". Floats go through FloatSetting with their command letter, so two values
    // that print alike there count as equal.
    return {
        {"KFactor", FloatSetting("k", s.kFactor)},
        {"Offset", FloatSetting("o", s.offset)},
        {"InputType", std::to_string(s.inputTypeCode)},
        {"UnitsCode", std::to_string(s.unitsCode)},
        {"ValueN", FloatSetting("n", s.valueN)},
        {"RateFactor", FloatSetting("m", s.rateFactor)},
        {"HighSetPoint", FloatSetting("e", s.high.setPoint)},
        {"HighReleasePoint", FloatSetting("g", s.high.releasePoint)},
        {"LowSetPoint", FloatSetting("j", s.low.setPoint)},
        {"LowReleasePoint", FloatSetting("d", s.low.releasePoint)},
        {"HighAlarmMode", std::to_string(s.high.mode)},
        {"LowAlarmMode", std::to_string(s.low.mode)},
        {"HighSetDelay", std::to_string(s.high.setDelay)},
        {"HighReleaseDelay", std::to_string(s.high.releaseDelay)},
        {"LowSetDelay", std::to_string(s.low.setDelay)},
        {"LowReleaseDelay", std::to_string(s.low.releaseDelay)},
    };
}

// The Fern keeps six settings, all of them numbers. It has no codes, alarms or delays.
Held HeldBy(const FernSimulator& s) {
    return {
        {"KFactor", FloatSetting("k", s.kFactor)},
        {"Offset", FloatSetting("o", s.offset)},
        {"RateFactor", FloatSetting("m", s.rateFactor)},
        {"FilterCoefficient", FloatSetting("n", s.filterCoefficient)},
        {"Rate20mA", FloatSetting("h", s.rate20mA)},
        {"Rate4mA", FloatSetting("l", s.rate4mA)},
    };
}

// Every setting as before, except those named in `changed`.
void ExpectHeld(const Held& before, const Held& after, const std::string& where,
                const std::string& sent, const std::set<std::string>& changed = {}) {
    // Rows are paired by index, so the lengths must agree. Being an ASSERT, a mismatch returns
    // from this function before any row is compared.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // A setting the step was meant to change is skipped; for example, after `set KFactor=3`
        // the KFactor row may differ.
        if (changed.contains(before[i].first)) continue;
        // The failure names the state, the setting and every byte sent, so the command that
        // disturbed it can be read straight from the output.
        EXPECT_EQ(after[i].second, before[i].second)
            << where << ": " << before[i].first << " changed; sent: " << sent;
    }
}

template <class Simulator>
struct State {
    std::string what;
    std::function<void(Simulator&)> apply;
};

// The first state keeps the simulator's defaults. Each other state changes only the fields it
// names, and the rest stay at their defaults.
std::vector<State<CedarSimulator>> CedarStates() {
    std::vector<State<CedarSimulator>> states{
        {"simulator's own values", [](CedarSimulator&) {}},
        {"typical l/min monitor",
         [](CedarSimulator& s) {
             s.rateFactor = 3.785412f;
             s.high.mode = 2;
             s.high.setPoint = 120.0f;
             s.high.releasePoint = 110.5f;
             s.high.setDelay = 300;
             s.high.releaseDelay = 10;
         }},
        {"the most digits each setting carries",
         [](CedarSimulator& s) {
             s.kFactor = 12.34567f;
             s.offset = -1.234567f;
             // These are seven significant digits at either sign, as many as the set points carry.
             // High and low swap the positive and negative values between their set and release
             // points.
             s.high.setPoint = 99999.99f;
             s.high.releasePoint = -9999.999f;
             s.low.setPoint = -9999.999f;
             s.low.releasePoint = 99999.99f;
         }},
        {"negative, tiny and large",
         [](CedarSimulator& s) {
             // This is a value far below one, next to a seven-digit negative offset.
             s.kFactor = 0.000001f;
             s.offset = -1234567.0f;
             s.valueN = 0.5f;
         }},
        {"the delays' limits",
         [](CedarSimulator& s) {
             // These are both ends of the delays' 0 to 65535 second range, with each end used on
             // the high and the low alarm.
             s.high.setDelay = 0;
             s.high.releaseDelay = 65535;
             s.low.setDelay = 65535;
             s.low.releaseDelay = 0;
         }},
        {"a pulse sensor", [](CedarSimulator& s) { s.inputTypeCode = 0; }},
        {"a Fern sensor",
         [](CedarSimulator& s) {
             s.inputTypeCode = 2;
             s.kFactor = 0.6266f;
             s.offset = 0.0314f;
         }},
        {"both alarms off",
         [](CedarSimulator& s) {
             s.high.mode = 0;
             s.low.mode = 0;
         }},
        {"a rate factor of -1", [](CedarSimulator& s) { s.rateFactor = -1.0f; }},
        {"a rate factor of 0", [](CedarSimulator& s) { s.rateFactor = 0.0f; }},
        {"a rate factor of 0.5", [](CedarSimulator& s) { s.rateFactor = 0.5f; }},
        {"a rate factor above every row", [](CedarSimulator& s) { s.rateFactor = 1000.0f; }},
    };
    // One state is added per row of the rate list. The row's value is cast to float because the
    // simulator holds a float.
    for (const AllowedRow& row : kRateRowsBySecondMinuteHour)
        states.push_back(
            {std::string("rate unit ") + std::string(row.name),
             [f = static_cast<float>(row.value)](CedarSimulator& s) { s.rateFactor = f; }});
    return states;
}

std::vector<State<FernSimulator>> FernStates() {
    std::vector<State<FernSimulator>> states{
        {"simulator's own values", [](FernSimulator&) {}},
        {"typical l/min sensor",
         [](FernSimulator& s) {
             s.rateFactor = 3.785412f;
             s.rate4mA = 2.5f;
             s.rate20mA = 1234.5f;
         }},
        {"the most digits each setting carries",
         [](FernSimulator& s) {
             s.kFactor = 1.234567f;
             s.offset = -0.123456f;
             s.rate4mA = -9999.999f;
             s.rate20mA = 99999.99f;
         }},
        {"negative, tiny and large",
         [](FernSimulator& s) {
             s.kFactor = 0.000001f;
             s.offset = -1234567.0f;
             s.rate20mA = 12345678.0f;
         }},
        {"an odd filter coefficient", [](FernSimulator& s) { s.filterCoefficient = 7.0f; }},
        {"a filter between two rows", [](FernSimulator& s) { s.filterCoefficient = 6.5f; }},
        {"a filter beyond the list", [](FernSimulator& s) { s.filterCoefficient = 20.0f; }},
        {"a negative filter", [](FernSimulator& s) { s.filterCoefficient = -4.0f; }},
        {"a rate factor of -1", [](FernSimulator& s) { s.rateFactor = -1.0f; }},
        {"a rate factor of 0", [](FernSimulator& s) { s.rateFactor = 0.0f; }},
        {"a rate factor of 2", [](FernSimulator& s) { s.rateFactor = 2.0f; }},
        {"a rate factor of 227.1247 (l/hr, not a Fern unit)",
         [](FernSimulator& s) { s.rateFactor = 227.1247f; }},
    };
    // These are ten filter rows, 0, 2, … 18; for example, row 9 gives 2 × 9 = 18.
    for (int row = 0; row < 10; ++row)
        states.push_back({"filter row " + std::to_string(row), [row](FernSimulator& s) {
                              s.filterCoefficient = 2.0f * static_cast<float>(row);
                          }});
    // One state is added per Fern rate row, built the same way as the Cedar rows.
    for (const AllowedRow& row : kFernRateRows)
        states.push_back(
            {std::string("rate unit ") + std::string(row.name),
             [f = static_cast<float>(row.value)](FernSimulator& s) { s.rateFactor = f; }});
    return states;
}

template <class Dialog, class Simulator>
void SendUnchanged(DialogBench<Simulator>& bench, const std::string& where) {
    // Constructing the dialog alone sends nothing; Open shows it and waits for its first Refresh,
    // which reads the instrument.
    Dialog dialog(bench.main, "Idle", "Online");
    DialogBench<Simulator>::Open(dialog);
    // Any box during opening means the read failed, so there would be nothing meaningful to send
    // back.
    ASSERT_TRUE(bench.messages.boxes.empty()) << where;
    // Clearing `sent` here leaves only the Send's own bytes for the failure messages.
    bench.sent.clear();
    dialog.template ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
    // A Send always ends in a box; only the "Load Complete" caption means the write went through.
    ASSERT_FALSE(bench.messages.boxes.empty()) << where;
    EXPECT_EQ(bench.messages.boxes.back().caption, "Load Complete")
        << where << ": " << bench.messages.boxes.back().text.toStdString();
}

// Only the port is set; every other field of the context keeps its default.
DriverContext On(CSerialPort& port) {
    DriverContext context;
    context.port = &port;
    return context;
}

// `set` of one setting, then `get --save` and `set --file` of the same
// file, each against the instrument as it stands.
template <class Simulator>
void RunCommandLine(DialogBench<Simulator>& bench, Model model, const std::string& assignment,
                    const std::string& name, const std::string& where) {
    const ModelBinding& binding = BindingOf(model);
    // The first variant of the model is the one the command line drives here.
    const ModelVariant& variant = binding.variants.front();
    const Held before = HeldBy(*bench.instrument);
    std::ostringstream out, err;
    bench.sent.clear();
    // A zero return means the assignment was accepted and written; otherwise `err` explains why.
    EXPECT_EQ(SetSettings(binding, variant, On(bench.port), {assignment}, out, err), 0)
        << where << ": " << err.str();
    // Only `name` may differ after the set; every other setting must read back as before.
    ExpectHeld(before, HeldBy(*bench.instrument), where + ", set " + assignment, bench.sent,
               {name});

    // This snapshot is what the saved file must restore exactly.
    const Held set = HeldBy(*bench.instrument);
    // The temporary directory and its file are removed when `dir` goes out of scope at the end of
    // this function.
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("settings.json")).toStdString();
    std::ostringstream saveOut, saveErr;
    ASSERT_EQ(SaveSettings(binding, variant, On(bench.port), path, saveOut, saveErr), 0)
        << where << ": " << saveErr.str();
    std::string text, error;
    // SetSettingsFromFile takes the file's text rather than its path, so the file is read here
    // first.
    ASSERT_TRUE(vantrel::ReadTextFile(path, text, error)) << error;
    std::ostringstream fileOut, fileErr;
    bench.sent.clear();
    EXPECT_EQ(SetSettingsFromFile(binding, variant, On(bench.port), text, {}, fileOut, fileErr), 0)
        << where << ": " << fileErr.str();
    // The file matches the instrument, so the command must report that nothing needs writing.
    // ExpectHeld below then checks, with no exceptions, that it also changed nothing.
    EXPECT_NE(fileOut.str().find("The instrument already holds these settings."), std::string::npos)
        << where << ": " << fileOut.str();
    ExpectHeld(set, HeldBy(*bench.instrument), where + ", get --save then set --file", bench.sent);
}

TEST(CedarRoundTrip, AnUnchangedSendWritesBackWhatWasRead) {
    // A fresh bench is built for each state, so one state's changes never carry into the next.
    for (const auto& state : CedarStates()) {
        DialogBench<CedarSimulator> bench;
        // The dialog writes units code 0 at every Send (the unit is the
        // factor); an instrument holding 0 keeps it.
        bench.instrument->unitsCode = 0;
        // The state is applied after the units code, so a state could still set a code of its own.
        state.apply(*bench.instrument);
        const Held before = HeldBy(*bench.instrument);
        const std::string where = "Cedar, " + state.what;
        SendUnchanged<CConfigCedarDlg>(bench, where);
        ExpectHeld(before, HeldBy(*bench.instrument), where, bench.sent);
    }
}

TEST(CedarRoundTrip, ASetTouchesOnlyWhatItNamesAndAFileOfTheInstrumentChangesNothing) {
    for (const auto& state : CedarStates()) {
        DialogBench<CedarSimulator> bench;
        // Unlike the Send test, the units code stays at the simulator's own value here, since no
        // dialog writes it.
        state.apply(*bench.instrument);
        const std::string where = "Cedar, " + state.what;
        // In the saved file KFactor is 3, so `set --file` must find the instrument already holding
        // it.
        RunCommandLine(bench, Model::Cedar, "KFactor=3", "KFactor", where);
        // The set must have written 3; EXPECT_FLOAT_EQ allows only a few units in the last place.
        EXPECT_FLOAT_EQ(bench.instrument->kFactor, 3.0f) << where;
    }
}

TEST(FernRoundTrip, AnUnchangedSendWritesBackWhatWasRead) {
    for (const auto& state : FernStates()) {
        DialogBench<FernSimulator> bench;
        // The Fern has no units code, so nothing is preset before the state is applied.
        state.apply(*bench.instrument);
        const Held before = HeldBy(*bench.instrument);
        const std::string where = "Fern, " + state.what;
        SendUnchanged<CConfigFernDlg>(bench, where);
        ExpectHeld(before, HeldBy(*bench.instrument), where, bench.sent);
    }
}

TEST(FernRoundTrip, ASetTouchesOnlyWhatItNamesAndAFileOfTheInstrumentChangesNothing) {
    for (const auto& state : FernStates()) {
        DialogBench<FernSimulator> bench;
        state.apply(*bench.instrument);
        const std::string where = "Fern, " + state.what;
        // The same KFactor=3 check runs for every Fern state, including the odd filters and the
        // rates that are not on any row.
        RunCommandLine(bench, Model::Fern, "KFactor=3", "KFactor", where);
        EXPECT_FLOAT_EQ(bench.instrument->kFactor, 3.0f) << where;
    }
}

}  // namespace
