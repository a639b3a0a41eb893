// The Grove and the Grove Battery write back exactly what they read: for a
// table of instrument states (typical values, the most digits a setting
// carries, negative, tiny and large values, more digits than a field used to
// show, codes and factors no list row has, label bytes beyond ASCII) an
// unchanged Send of the dialog, a `set` of one other setting, and `get
// --save` followed by `set --file` leave every setting as the instrument
// held it, to the digits its command carries.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>

#include "DialogBench.h"
#include "cli/SettingsCommands.h"
#include "devices/GroveCodecs.h"
#include "dialogs/CConfigGroveBatteryDlg.h"
#include "dialogs/CConfigGroveDlg.h"
#include "platform/TextFile.h"
#include "sim/models/GroveBatterySimulator.h"
#include "sim/models/GroveSimulator.h"

namespace {

using vantrel::sim::GroveBatterySimulator;
using vantrel::sim::GroveSimulator;

using Held = std::vector<std::pair<std::string, std::string>>;

// Numbers as their commands carry them, codes and label bytes exactly.
Held HeldBy(const GroveSimulator& s) {
    // Each float setting goes through FloatSetting with its command letter, so two states compare
    // at the digits the command carries rather than as raw floats; codes become decimal text and
    // labels stay raw bytes, so a change in any single label byte shows. ExpectHeld pairs entries
    // by position, and the names here are the ones a `changed` set must use.
    return {
        {"KFactor", FloatSetting("k", s.kFactor)},
        {"Offset", FloatSetting("o", s.offset)},
        {"RateFactor", FloatSetting("m", s.rateFactor)},
        {"TotalFactor", FloatSetting("g", s.totalFactor)},
        {"LcdMode", std::to_string(s.lcdMode)},
        {"Rate20mA", FloatSetting("h", s.rate20mA)},
        {"Rate4mA", FloatSetting("l", s.rate4mA)},
        {"PulseWidth", FloatSetting("w", s.pulseWidth)},
        {"PulseVolume", FloatSetting("x", s.pulseVolume)},
        {"OutputMode", std::to_string(s.outputMode)},
        {"LabelA", s.labelA},
        {"LabelB", s.labelB},
    };
}

// The Battery keeps k, o and x as fixed-point command text and its rows and codes as integers;
// this gives seven entries, so it must never be compared against a Held taken from the Grove
// overload.
Held HeldBy(const GroveBatterySimulator& s) {
    return {
        {"KFactor", BatteryFixedPointCommand("k", s.kFactor)},
        {"Offset", BatteryFixedPointCommand("o", s.offset)},
        {"RateUnitRow", std::to_string(s.rateUnitRow)},
        {"TotalUnitRow", std::to_string(s.totalUnitRow)},
        {"DisplayMode", std::to_string(s.displayMode)},
        {"PulseWidthCode", std::to_string(s.pulseWidthCode)},
        {"PulseVolume", BatteryFixedPointCommand("x", s.pulseVolume)},
    };
}

// Control characters and bytes beyond ASCII as \xNN, so a failure is legible.
std::string Shown(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        // The cast keeps bytes of 0x80 and above from going negative where char is signed, so they
        // fail the printable test instead of slipping through it.
        const auto b = static_cast<unsigned char>(c);
        // Only 0x20 to 0x7E pass unchanged; for example a carriage return (0x0D) is shown as \x0D
        // and a byte 0xFC as \xFC.
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            // Four characters plus the terminator fit; the spare room keeps snprintf from
            // truncating.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

// Every setting as before, except those named in `changed`.
void ExpectHeld(const Held& before, const Held& after, const std::string& where,
                const std::string& sent, const std::set<std::string>& changed = {}) {
    // The size check stops the test before the loop could index past the shorter vector.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // A name in `changed` that no entry carries excludes nothing, so a misspelt name still
        // leaves every setting checked.
        if (changed.contains(before[i].first)) continue;
        // Both sides go through Shown so a failing label prints legibly, and the sent bytes show
        // which command moved the setting.
        EXPECT_EQ(Shown(after[i].second), Shown(before[i].second))
            << where << ": " << before[i].first << " changed; sent: " << Shown(sent);
    }
}

// `variant` is written to the simulator before `apply` runs, and `apply` edits only the fields it
// names, so every other setting keeps the simulator's defaults ("factory values").
struct GroveState {
    std::string what;
    int variant;
    std::function<void(GroveSimulator&)> apply;
};

// The fixed cases come first, followed by one state for each rate unit row and one for each total
// unit row.
std::vector<GroveState> GroveStates() {
    std::vector<GroveState> states{
        {"factory values", 4, [](GroveSimulator&) {}},
        {"typical analog", 1,
         [](GroveSimulator& s) {
             s.rateFactor = 3.785412f;
             s.rate20mA = 250.5f;
             s.rate4mA = 10.0f;
         }},
        {"the most digits each setting carries", 3,
         [](GroveSimulator& s) {
             s.kFactor = 12.34567f;
             s.offset = -1.234567f;
             s.rate20mA = 99999.99f;
             s.rate4mA = -9999.999f;
         }},
        {"negative, tiny and large", 2,
         [](GroveSimulator& s) {
             s.kFactor = 0.000001f;
             s.offset = -1234567.0f;
             s.pulseVolume = 9999999.0f;
         }},
        {"more digits than the fields used to show", 4,
         [](GroveSimulator& s) {
             s.pulseVolume = 0.12345f;
             s.kFactor = 1.2345678f;
         }},
        {"a pulse width between two rows", 2, [](GroveSimulator& s) { s.pulseWidth = 75.0f; }},
        {"a pulse width beyond the list", 4, [](GroveSimulator& s) { s.pulseWidth = 5050.0f; }},
        {"a display mode the one-direction list lacks", 2,
         [](GroveSimulator& s) { s.lcdMode = 4; }},
        {"a display mode no list has", 4, [](GroveSimulator& s) { s.lcdMode = 7; }},
        {"an output mode with no button", 4, [](GroveSimulator& s) { s.outputMode = 5; }},
        {"a rate factor of -1", 1, [](GroveSimulator& s) { s.rateFactor = -1.0f; }},
        {"a rate factor of 0", 2, [](GroveSimulator& s) { s.rateFactor = 0.0f; }},
        {"a rate factor of 0.5", 3, [](GroveSimulator& s) { s.rateFactor = 0.5f; }},
        {"a total factor of 0", 2, [](GroveSimulator& s) { s.totalFactor = 0.0f; }},
        {"a total factor of -1", 4, [](GroveSimulator& s) { s.totalFactor = -1.0f; }},
        {"a total factor of 2", 1, [](GroveSimulator& s) { s.totalFactor = 2.0f; }},
        {"label bytes beyond ASCII", 4,
         [](GroveSimulator& s) {
             s.labelA = "\xE9t\xE9";
             s.labelB = std::string(31, '\xFC');
         }},
        {"a label holding UTF-8", 3, [](GroveSimulator& s) { s.labelA = "caf\xC3\xA9"; }},
        {"an empty label", 4, [](GroveSimulator& s) { s.labelB.clear(); }},
    };
    // Every unit row's own factor, as single precision holds it.
    for (const AllowedRow& row : kRateRowsBySecondMinuteHour)
        states.push_back(
            {std::string("rate unit ") + std::string(row.name), 1,
             [f = static_cast<float>(row.value)](GroveSimulator& s) { s.rateFactor = f; }});
    // The cast happens in the capture, so the simulator holds the row's factor already rounded to
    // single precision, just as the instrument would.
    for (const AllowedRow& row : kGroveTotalUnitRows)
        states.push_back(
            {std::string("total unit ") + std::string(row.name), 2,
             [f = static_cast<float>(row.value)](GroveSimulator& s) { s.totalFactor = f; }});
    return states;
}

struct BatteryState {
    std::string what;
    std::function<void(GroveBatterySimulator&)> apply;
};

std::vector<BatteryState> BatteryStates() {
    std::vector<BatteryState> states{
        {"factory values", [](GroveBatterySimulator&) {}},
        {"the most digits each setting carries",
         [](GroveBatterySimulator& s) {
             s.kFactor = 12.34567;
             s.offset = -1.234567;
             s.pulseVolume = 99999999;
         }},
        {"negative, tiny and large",
         [](GroveBatterySimulator& s) {
             s.kFactor = 0.000001;
             s.offset = -1234567;
         }},
        {"a pulse width code with no row", [](GroveBatterySimulator& s) { s.pulseWidthCode = 7; }},
        {"a display mode with no row", [](GroveBatterySimulator& s) { s.displayMode = 5; }},
        {"a rate unit row beyond the table", [](GroveBatterySimulator& s) { s.rateUnitRow = 9; }},
        {"a total unit row beyond the table",
         [](GroveBatterySimulator& s) { s.totalUnitRow = 20; }},
        {"a total unit row reported as its hex digit",
         [](GroveBatterySimulator& s) {
             // With this flag set, the simulator reports the row in its written form; the
             // typed-values table shows row 13 written as the digit d.
             s.rowReportedAsWritten = true;
             s.totalUnitRow = 12;
         }},
    };
    // Codes 0 to 2 each get a state, while code 7 above covers a code with no row.
    for (int code = 0; code <= 2; ++code)
        states.push_back({"pulse width code " + std::to_string(code),
                          [code](GroveBatterySimulator& s) { s.pulseWidthCode = code; }});
    return states;
}

// Building the dialog reads the instrument. Any message box during that read fails the case, and a
// Send that is left unedited must end with "Load Complete".
template <class Dialog, class Simulator>
void SendUnchanged(DialogBench<Simulator>& bench, const std::string& where) {
    Dialog dialog(bench.main, "Idle", "Online");
    DialogBench<Simulator>::Open(dialog);
    ASSERT_TRUE(bench.messages.boxes.empty()) << where;
    // Clearing here leaves `sent` holding only what the Send wrote, which is the text ExpectHeld
    // prints on a failure.
    bench.sent.clear();
    // `template` is required because ControlAs is a member template of a type that depends on
    // Dialog.
    dialog.template ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click();
    ASSERT_FALSE(bench.messages.boxes.empty()) << where;
    EXPECT_EQ(bench.messages.boxes.back().caption, "Load Complete")
        << where << ": " << bench.messages.boxes.back().text.toStdString();
}

DriverContext On(CSerialPort& port) {
    // The context carries only the port pointer, so the bench that owns the port must outlive
    // every call that uses the context.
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
    // Every state is run through the binding's first variant, while the simulator's own variant is
    // whatever the test set on it.
    const ModelVariant& variant = binding.variants.front();
    const Held before = HeldBy(*bench.instrument);
    std::ostringstream out, err;
    bench.sent.clear();
    EXPECT_EQ(SetSettings(binding, variant, On(bench.port), {assignment}, out, err), 0)
        << where << ": " << err.str();
    // Only `name` may differ after the set; every other setting must read back exactly as before.
    ExpectHeld(before, HeldBy(*bench.instrument), where + ", set " + assignment, bench.sent,
               {name});

    // This snapshot, taken after the set, is the baseline for the save-and-reload, so a change to
    // KFactor is not counted against the file round trip.
    const Held set = HeldBy(*bench.instrument);
    // The directory and grove.json inside it are removed when this function returns.
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("grove.json")).toStdString();
    std::ostringstream saveOut, saveErr;
    ASSERT_EQ(SaveSettings(binding, variant, On(bench.port), path, saveOut, saveErr), 0)
        << where << ": " << saveErr.str();
    std::string text, error;
    ASSERT_TRUE(vantrel::ReadTextFile(path, text, error)) << error;
    std::ostringstream fileOut, fileErr;
    bench.sent.clear();
    EXPECT_EQ(SetSettingsFromFile(binding, variant, On(bench.port), text, {}, fileOut, fileErr), 0)
        << where << ": " << fileErr.str();
    // Because the file was just saved from this instrument, set --file must report that nothing
    // differs, and ExpectHeld then confirms that nothing moved.
    EXPECT_NE(fileOut.str().find("The instrument already holds these settings."), std::string::npos)
        << where << ": " << fileOut.str();
    ExpectHeld(set, HeldBy(*bench.instrument), where + ", get --save then set --file", bench.sent);
}

TEST(GroveRoundTrip, AnUnchangedSendWritesBackWhatWasRead) {
    for (const GroveState& state : GroveStates()) {
        // A fresh bench for each state keeps one state's writes from leaking into the next.
        DialogBench<GroveSimulator> bench;
        bench.instrument->variant = state.variant;
        state.apply(*bench.instrument);
        // The baseline is taken after `apply`, so it reflects the edited state rather than the
        // defaults.
        const Held before = HeldBy(*bench.instrument);
        const std::string where =
            "Grove variant " + std::to_string(state.variant) + ", " + state.what;
        SendUnchanged<CConfigGroveDlg>(bench, where);
        ExpectHeld(before, HeldBy(*bench.instrument), where, bench.sent);
    }
}

TEST(GroveRoundTrip, ASetTouchesOnlyWhatItNamesAndAFileOfTheInstrumentChangesNothing) {
    for (const GroveState& state : GroveStates()) {
        DialogBench<GroveSimulator> bench;
        bench.instrument->variant = state.variant;
        state.apply(*bench.instrument);
        const std::string where =
            "Grove variant " + std::to_string(state.variant) + ", " + state.what;
        RunCommandLine(bench, Model::Grove, "KFactor=3", "KFactor", where);
        // The KFactor of 3 is compared at float precision to confirm that the one named setting
        // did land.
        EXPECT_FLOAT_EQ(bench.instrument->kFactor, 3.0f) << where;
    }
}

TEST(GroveBatteryRoundTrip, AnUnchangedSendWritesBackWhatWasRead) {
    for (const BatteryState& state : BatteryStates()) {
        DialogBench<GroveBatterySimulator> bench;
        state.apply(*bench.instrument);
        const Held before = HeldBy(*bench.instrument);
        const std::string where = "Grove Battery, " + state.what;
        SendUnchanged<CConfigGroveBatteryDlg>(bench, where);
        ExpectHeld(before, HeldBy(*bench.instrument), where, bench.sent);
    }
}

TEST(GroveBatteryRoundTrip, ASetTouchesOnlyWhatItNamesAndAFileOfTheInstrumentChangesNothing) {
    for (const BatteryState& state : BatteryStates()) {
        DialogBench<GroveBatterySimulator> bench;
        state.apply(*bench.instrument);
        const std::string where = "Grove Battery, " + state.what;
        RunCommandLine(bench, Model::GroveBattery, "KFactor=2", "KFactor", where);
        // The Battery keeps its factor as a double, so the check uses double equality.
        EXPECT_DOUBLE_EQ(bench.instrument->kFactor, 2.0) << where;
    }
}

}  // namespace
