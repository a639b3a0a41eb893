// The command line's get and set against the simulators on virtual time.
#include <gtest/gtest.h>

#include <sstream>

#include "DialogBench.h"
#include "dialogs/SettingsCommands.h"
#include "sim/models/AlderSimulator.h"
#include "sim/models/BirchSimulator.h"

namespace {

struct Output {
    std::ostringstream out;
    std::ostringstream err;
};

TEST(SettingsCommands, GetShowsWhatTheDialogShows) {
    DialogBench<vantrel::sim::BirchSimulator> bench;
    auto& sim = *bench.instrument;
    sim.inputTypeCode = 0;
    sim.kFactor = 8.309f;
    sim.offset = 0.227f;
    sim.unitsCode = 4;
    sim.pulseUnitsCode = 0x30;
    sim.pulseVolume = 7.570824f;
    sim.pulseWidth = 75;
    Output o;
    ASSERT_EQ(GetFlowMonitorSettings(Model::Birch, bench.port, false, o.out, o.err), 0);
    EXPECT_EQ(o.out.str(),
              "K = 8.309000\nOffset = 0.227000\nFlow Rate Units = l/min\n1 Pulse = 2.0000 Liters\n"
              "Pulse Width (ms) = 50\nSensor Type = Heath Tee (Tee 08)\n");

    Output j;
    ASSERT_EQ(GetFlowMonitorSettings(Model::Birch, bench.port, true, j.out, j.err), 0);
    const std::string json = j.out.str();
    EXPECT_EQ(json.rfind("{\"ModelText\": \"Birch\", \"Version\": ", 0), 0u) << json;
    EXPECT_NE(json.find("\"InputType\": \"p\", \"KFactor\": 8.309000015258789, "),
              std::string::npos);
    EXPECT_NE(json.find("\"UnitsCode\": 4, \"PulseUnitsCode\": 48}"), std::string::npos) << json;

    sim.faults.silent = true;
    Output silent;
    EXPECT_EQ(GetFlowMonitorSettings(Model::Birch, bench.port, false, silent.out, silent.err), 1);
    EXPECT_EQ(silent.err.str(), "Error Communicating to Module, Check Serial and Power Cables\n");
}

TEST(SettingsCommands, SetWritesOnlyTheChangesAndConfirmsThem) {
    DialogBench<vantrel::sim::AlderSimulator> bench;
    bench.instrument->inputTypeCode = 0;
    Output o;
    ASSERT_EQ(
        SetFlowMonitorSettings(Model::Alder, bench.port,
                               {"KFactor=2.5", "UnitsCode=4", "Rate20mA=999.8911"}, o.out, o.err),
        0)
        << o.err.str();
    EXPECT_EQ(bench.sent,
              "v\ro=0.000000\rk=2.500000\rs=0000\ru=0004\rl=0.000000\rh=999.8911\rn=4.000000\rv\r");
    EXPECT_NE(o.out.str().find("High Setting ( 20 mA ) = 3785 l/min\n"), std::string::npos);
    EXPECT_EQ(o.err.str(), "");
    EXPECT_FLOAT_EQ(bench.instrument->kFactor, 2.5f);
}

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
        {{"UnitsCode=9"}, 1, "Invalid Flow Rate Units"},
        {{"FilterCoefficient=2.5"}, 1, "Invalid Filter Coefficient"},
    };
    for (const auto& c : cases) {
        bench.sent.clear();
        Output check;
        EXPECT_EQ(CheckAssignments(Model::Alder, c.args, check.err), c.code == 1) << c.args[0];
        Output o;
        EXPECT_EQ(SetFlowMonitorSettings(Model::Alder, bench.port, c.args, o.out, o.err), c.code)
            << c.args[0];
        EXPECT_NE(o.err.str().find(c.err), std::string::npos) << o.err.str();
        EXPECT_EQ(bench.sent.find("k="), std::string::npos) << c.args[0];
    }
}

TEST(SettingsCommands, SettingsThatDidNotStickAreReported) {
    DialogBench<vantrel::sim::BirchSimulator> bench;
    // The instrument loses the K factor right after taking it.
    const std::string kCommand = "k=2.500000\r";
    bench.onSend = [&] {
        if (bench.sent.size() >= kCommand.size() &&
            bench.sent.compare(bench.sent.size() - kCommand.size(), kCommand.size(), kCommand) == 0)
            bench.instrument->kFactor = 9.0f;
    };
    Output o;
    EXPECT_EQ(SetFlowMonitorSettings(Model::Birch, bench.port, {"KFactor=2.5", "PulseWidth=250"},
                                     o.out, o.err),
              1);
    EXPECT_EQ(o.err.str(), "KFactor did not stick: sent 2.5, the instrument reports 9\n");

    // A value cut to ten characters on its way counts as kept, with a note.
    bench.onSend = nullptr;
    Output cut;
    EXPECT_EQ(SetFlowMonitorSettings(Model::Birch, bench.port, {"PulseVolume=123456789"}, cut.out,
                                     cut.err),
              0);
    EXPECT_EQ(cut.err.str(),
              "note: PulseVolume 123456789 goes out as 12345678 (ten-character limit)\n");
}

}  // namespace
