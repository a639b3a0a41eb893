// The command line's get and set against the simulators on virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>

#include "DialogBench.h"
#include "cli/SettingsCommands.h"
#include "sim/models/AlderSimulator.h"
#include "sim/models/BirchSimulator.h"

namespace {

// Every call in this file goes through the first variant listed in the model's binding, so these
// tests exercise only that variant.
const ModelVariant& Only(Model model) {
    return BindingOf(model).variants.front();
}

// Only the port is filled in; every other member of the context keeps its default.
DriverContext On(CSerialPort& port) {
    DriverContext context;
    context.port = &port;
    return context;
}

// Wraps GetSettings for the single variant; json picks JSON output over text. The tests below
// expect 0 on success and 1 when the instrument does not answer.
int Get(Model model, CSerialPort& port, bool json, std::ostream& out, std::ostream& err) {
    return GetSettings(BindingOf(model), Only(model), On(port), json, out, err);
}
// Wraps SetSettings for the single variant. The cases below return 0 on success, 2 for an argument
// refused before anything is sent, and 1 for a failure found against the instrument (range check,
// a value that did not stick, a lost line, an unreadable held value).
int Set(Model model, CSerialPort& port, const std::vector<std::string>& args, std::ostream& out,
        std::ostream& err) {
    return SetSettings(BindingOf(model), Only(model), On(port), args, out, err);
}

// Standard output and standard error are captured apart, so a test can check what went to each
// stream.
struct Output {
    std::ostringstream out;
    std::ostringstream err;
};

// Simulator values are chosen so both views have exact expected text. The record shows PulseVolume
// 7.570824 and PulseUnitsCode 0x30 as 48, while the dialog view shows 1 Pulse = 2.0000 Liters, so
// the two views do not speak the same quantities.
TEST(SettingsCommands, GetShowsWhatTheDialogShows) {
    DialogBench<vantrel::sim::BirchSimulator> bench;
    auto& sim = *bench.instrument;
    sim.inputTypeCode = 0;
    sim.kFactor = 8.309f;
    sim.offset = 0.227f;
    sim.unitsCode = 4;
    sim.pulseUnitsCode = 0x30;
    sim.pulseVolume = 7.570824f;
    // 75 is not one of the dialog's pulse widths, so the dialog view prints it as "(none: 75)"
    // rather than picking a row.
    sim.pulseWidth = 75;
    Output o;
    ASSERT_EQ(Get(Model::Birch, bench.port, false, o.out, o.err), 0);
    // The record's values first, in the quantities set takes, then the
    // dialog's view, labelled as such.
    EXPECT_EQ(
        o.out.str(),
        "Record (the values set takes):\n  InputType = p\n  KFactor = 8.309\n"
        "  Offset = 0.227\n  PulseVolume = 7.570824\n  PulseWidth = 75\n  UnitsCode = 4\n"
        "  PulseUnitsCode = 48\n"
        "As the parameter dialog shows them:\n  K = 8.309000\n  Offset = 0.227000\n"
        "  Flow Rate Units = l/min\n  1 Pulse = 2.0000 Liters\n  Pulse Width (ms) = (none: 75)\n"
        "  Sensor Type = Heath Tee (Tee 08)\n");

    // JSON output is checked by prefix (rfind at 0) and by fragments. KFactor appears as the full
    // double value of the float 8.309f, 8.309000015258789, not as the text that was set.
    Output j;
    ASSERT_EQ(Get(Model::Birch, bench.port, true, j.out, j.err), 0);
    const std::string json = j.out.str();
    EXPECT_EQ(json.rfind("{\"ModelText\": \"Birch\", \"Version\": ", 0), 0u) << json;
    EXPECT_NE(json.find("\"InputType\": \"p\", \"KFactor\": 8.309000015258789, "),
              std::string::npos);
    EXPECT_NE(json.find("\"UnitsCode\": 4, \"PulseUnitsCode\": 48}"), std::string::npos) << json;

    // With the simulator silent, Get returns 1, prints the communication message on err and
    // nothing further.
    sim.faults.silent = true;
    Output silent;
    EXPECT_EQ(Get(Model::Birch, bench.port, false, silent.out, silent.err), 1);
    EXPECT_EQ(silent.err.str(), "Error Communicating to Module, Check Serial and Power Cables\n");
}

// The expected traffic is a read ("v\r"), then every setting in the order o, k, s, u, l, h, n,
// then a read-back ("v\r"). Rate20mA goes out as typed (h=999.8911), and the confirmation shows it
// in the dialog's unit for UnitsCode 4 as 3784.9998 l/min.
TEST(SettingsCommands, SetWritesOnlyTheChangesAndConfirmsThem) {
    DialogBench<vantrel::sim::AlderSimulator> bench;
    bench.instrument->inputTypeCode = 0;
    Output o;
    ASSERT_EQ(Set(Model::Alder, bench.port, {"KFactor=2.5", "UnitsCode=4", "Rate20mA=999.8911"},
                  o.out, o.err),
              0)
        << o.err.str();
    EXPECT_EQ(bench.sent,
              "v\ro=0.000000\rk=2.500000\rs=0000\ru=0004\rl=0.000000\rh=999.8911\rn=4.000000\rv\r");
    EXPECT_NE(o.out.str().find("High Setting ( 20 mA ) = 3784.9998 l/min\n"), std::string::npos);
    EXPECT_EQ(o.err.str(), "");
    EXPECT_FLOAT_EQ(bench.instrument->kFactor, 2.5f);
}

// Code-2 cases are refused from the arguments alone. The code-1 case, a 4 mA rate above the 20 mA
// rate, passes the argument check and is refused only once the range is checked against the
// instrument's record. In no case does a "k=" write reach the wire.
TEST(SettingsCommands, UsageErrorsAndRefusalsSendNothing) {
    DialogBench<vantrel::sim::AlderSimulator> bench;
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* err;
    } cases[] = {
        {{"Bogus=1"}, 2, "'Bogus' is not a setting"},
        {{"CurrentRate=1"}, 2, "'CurrentRate' is not a setting"},
        {{"KFactor=2.5x"}, 2, "'2.5x' is not a valid value for KFactor"},
        {{"KFactor="}, 2, "not a valid value"},
        {{"UnitsCode=4.5"}, 2, "not a valid value"},
        {{"InputType=x"}, 2, "not a valid value"},
        {{"KFactor"}, 2, "expected FIELD=VALUE"},
        {{"Rate4mA=100", "Rate20mA=50"},
         1,
         "Invalid Analog Loop Settings: High Setting must be greater than Low Setting"},
        {{"UnitsCode=9"}, 2, "UnitsCode must be one of 1 (gpm), 2 (gph),"},
        {{"FilterCoefficient=2.5"}, 2, "FilterCoefficient must be a whole number from 0 to 24"},
    };
    for (const auto& c : cases) {
        // The traffic is cleared for each case, so the "k=" check sees only this case's traffic.
        bench.sent.clear();
        Output check;
        // CheckAssignments returns true only when the arguments on their own are acceptable. That
        // holds here for the code-1 case only.
        EXPECT_EQ(CheckAssignments(BindingOf(Model::Alder), Only(Model::Alder), c.args, check.err),
                  c.code == 1)
            << c.args[0];
        Output o;
        EXPECT_EQ(Set(Model::Alder, bench.port, c.args, o.out, o.err), c.code) << c.args[0];
        EXPECT_NE(o.err.str().find(c.err), std::string::npos) << o.err.str();
        // Only the absence of a K write is checked; a case may still send the initial read.
        EXPECT_EQ(bench.sent.find("k="), std::string::npos) << c.args[0];
    }
}

TEST(SettingsCommands, SettingsThatDidNotStickAreReported) {
    DialogBench<vantrel::sim::BirchSimulator> bench;
    // The instrument loses the K factor right after taking it.
    const std::string kCommand = "k=2.500000\r";
    // onSend runs as traffic is added. Once the sent text ends with the exact K command, it
    // overwrites the simulator's K, so the read-back finds 9 and Set reports the mismatch with
    // code 1.
    bench.onSend = [&] {
        if (bench.sent.size() >= kCommand.size() &&
            bench.sent.compare(bench.sent.size() - kCommand.size(), kCommand.size(), kCommand) == 0)
            bench.instrument->kFactor = 9.0f;
    };
    Output o;
    // PulseWidth=250 sticks, so the error names KFactor alone.
    EXPECT_EQ(Set(Model::Birch, bench.port, {"KFactor=2.5", "PulseWidth=250"}, o.out, o.err), 1);
    EXPECT_EQ(o.err.str(), "KFactor did not stick: sent 2.5, the instrument reports 9\n");

    // Decimals that do not fit the ten characters are rounded: kept, with a note.
    bench.onSend = nullptr;
    // A value with more decimals than fit is rounded and written: the exit code is 0 and the
    // rounding appears as a note on err.
    Output cut;
    EXPECT_EQ(Set(Model::Birch, bench.port, {"PulseVolume=1234.56749"}, cut.out, cut.err), 0);
    EXPECT_EQ(cut.err.str(),
              "note: PulseVolume 1234.56749 goes out as 1234.567 (ten-character limit)\n");
}

// The line goes away part way through the write (an instrument switched
// off): the command says which settings went out, not that a read-back
// failed after a write.
// The help's listing is made from the field tables: every setting of every
// model and variant is named under its heading, with what it takes where the
// table says so, and nothing runs past the width.
TEST(SettingsCommands, TheHelpListsEverySettingOfEveryModel) {
    // The listing is built for an 80-column width; the loop below checks that every line fits.
    const std::string listing = SettingsListing(80);
    // Each heading's text, continuation lines joined.
    std::vector<std::pair<std::string, std::string>> blocks;
    std::istringstream lines(listing);
    // Lines indented by four spaces continue the previous block. substr(3) keeps one leading space
    // so joined words stay apart. Heading lines are indented by two, and the text between the
    // indent and the first colon names the block.
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        if (line.rfind("    ", 0) == 0) {
            ASSERT_FALSE(blocks.empty());
            blocks.back().second += line.substr(3);
            continue;
        }
        ASSERT_EQ(line.rfind("  ", 0), 0u) << line;
        const std::size_t colon = line.find(':');
        ASSERT_NE(colon, std::string::npos) << line;
        blocks.push_back({line.substr(2, colon - 2), line.substr(colon + 1)});
    }
    // Models without a settings table are skipped; every variant of each remaining model must find
    // its block.
    for (const ModelBinding& model : ModelBindings()) {
        if (!model.settings) continue;
        const std::string name(InfoOf(model.model).cliName);
        for (const ModelVariant& variant : model.variants) {
            // The block of the model alone, or the one whose variants name this one.
            const auto block = std::find_if(blocks.begin(), blocks.end(), [&](const auto& b) {
                if (b.first == name) return true;
                const std::string prefix = name + " --variant ";
                if (b.first.rfind(prefix, 0) != 0) return false;
                // Wrapping the pipe-separated list in '|' makes the search match whole variant
                // names only, so "ab" does not match a variant named "a".
                const std::string names = "|" + b.first.substr(prefix.size()) + "|";
                return names.find("|" + std::string(variant.cliName) + "|") != std::string::npos;
            });
            ASSERT_NE(block, blocks.end()) << name << " " << variant.cliName;
            // Each setting must appear as " Name" or " Name (takes)" followed by a space; the
            // space added to the block text lets the last entry match too.
            for (const SettingsField& field : model.settings(variant)->Fields()) {
                if (!field.IsSetting()) continue;
                std::string entry = " " + std::string(field.name);
                if (!field.takes.empty()) entry += " (" + std::string(field.takes) + ")";
                EXPECT_NE((block->second + " ").find(entry + " "), std::string::npos)
                    << block->first << ": " << entry;
            }
        }
    }
}

// Each case hangs up once the traffic reaches an exact byte count. In the first case, 2 + 11 + 11
// + 7 + 1 = 32 bytes leaves Offset, KFactor and InputType whole and stops after the "u" of
// UnitsCode. In the second case, 2 + 5 stops inside the first write, so no setting went out whole.
TEST(SettingsCommands, AnInterruptedWriteSaysWhatWasSent) {
    struct Case {
        std::size_t bytesBeforeLoss;  // the read's "v\r" included
        const char* err;
    } cases[] = {
        // "v\r", then "o=0.000000\rk=2.500000\rs=0000\r" and the "u" of the fourth.
        {2 + 11 + 11 + 7 + 1,
         "The write was interrupted: the line to the instrument was lost. Sent before it "
         "stopped: Offset, KFactor, InputType; the other settings were not sent.\n"},
        {2 + 5,
         "The write was interrupted: the line to the instrument was lost part way through the "
         "write; no setting is known to have gone out whole.\n"},
    };
    for (const Case& c : cases) {
        DialogBench<vantrel::sim::AlderSimulator> bench;
        bench.instrument->inputTypeCode = 0;
        // The hang-up happens only when the sent size equals the count exactly.
        bench.onSend = [&] {
            if (bench.sent.size() == c.bytesBeforeLoss) bench.rig.line()->hangUp();
        };
        Output o;
        EXPECT_EQ(Set(Model::Alder, bench.port, {"KFactor=2.5"}, o.out, o.err), 1);
        EXPECT_EQ(o.err.str(), c.err);
        EXPECT_EQ(o.out.str(), "");
        // After the loss the port is closed, nothing goes to out, and the exit code is 1.
        EXPECT_FALSE(bench.port.IsOpen());
    }
}

// Each value would change when cut to the instrument's ten-character form, so it is refused with
// code 2 before any traffic, including the read.
TEST(SettingsCommands, ValuesTheWireFormWouldChangeAreRefusedBeforeAnythingIsSent) {
    DialogBench<vantrel::sim::BirchSimulator> bench;
    struct Case {
        const char* arg;
        const char* err;
    } cases[] = {
        // Would go out as "x=12345678", ten times smaller.
        {"PulseVolume=123456789",
         "PulseVolume 123456789 is too large for the instrument's ten-character setting\n"},
        {"KFactor=1e308",
         "KFactor 1e+308 is too large for the instrument's ten-character setting\n"},
        {"Offset=-12345678", "Offset -12345678 is too large"},
    };
    for (const auto& c : cases) {
        Output check;
        EXPECT_FALSE(
            CheckAssignments(BindingOf(Model::Birch), Only(Model::Birch), {c.arg}, check.err));
        Output o;
        EXPECT_EQ(Set(Model::Birch, bench.port, {c.arg}, o.out, o.err), 2) << c.arg;
        // rfind at 0 checks that err starts with the expected text; the Offset case gives only a
        // prefix.
        EXPECT_EQ(o.err.str().rfind(c.err, 0), 0u) << o.err.str();
    }
    EXPECT_EQ(bench.sent, "") << "a refused value sends nothing, not even the read";

    // A setting the instrument reports as no number is not written back as 0.
    bench.instrument->offset = std::numeric_limits<float>::quiet_NaN();
    Output nan;
    EXPECT_EQ(Set(Model::Birch, bench.port, {"KFactor=2.5"}, nan.out, nan.err), 1);
    EXPECT_EQ(nan.err.str(), "Offset is not a number the instrument can take; nothing was sent\n");
    EXPECT_EQ(bench.sent.find("o="), std::string::npos) << bench.sent;
}

// Sets PulseVolume with PulseUnitsCode 16 and UnitsCode 7, then reads back. The record view
// repeats 2.5 and 16, while the dialog view shows the pulse in its own unit as 660.4301 Cubic
// Meters.
TEST(SettingsCommands, GetAndSetSpeakTheSameQuantities) {
    DialogBench<vantrel::sim::BirchSimulator> bench;
    Output o;
    ASSERT_EQ(Set(Model::Birch, bench.port, {"PulseVolume=2.5", "PulseUnitsCode=16", "UnitsCode=7"},
                  o.out, o.err),
              0)
        << o.err.str();
    Output get;
    ASSERT_EQ(Get(Model::Birch, bench.port, false, get.out, get.err), 0);
    const std::string text = get.out.str();
    // What was set reads back as set; the dialog's own unit is shown apart.
    EXPECT_NE(text.find("  PulseVolume = 2.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  PulseUnitsCode = 16\n"), std::string::npos) << text;
    EXPECT_NE(text.find("As the parameter dialog shows them:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  1 Pulse = 660.4301 Cubic Meters\n"), std::string::npos) << text;
}

}  // namespace
