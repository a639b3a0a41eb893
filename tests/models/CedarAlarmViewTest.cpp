// What the alarm window shows (the view the window paints and the command
// line prints) against the Cedar simulator on virtual time: a flow above the
// high set point counts down towards activation, then activates, then counts
// down towards release once the flow drops; every read holds the port.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/CedarAlarmView.h"
#include "sim/models/CedarSimulator.h"
#include "sim/testing/SimulatedPort.h"

namespace {

using namespace std::chrono_literals;
using View = CedarAlarmView;

TEST(CedarAlarmView, FollowsTheSimulatedHighAlarmThroughItsDelays) {
    auto sim = std::make_shared<vantrel::sim::CedarSimulator>();
    sim->flowSwing = 0;
    sim->flowRipple = 0;
    sim->flowMean = 30;  // above the high set point of 27
    sim->high.setDelay = 12;
    sim->high.releaseDelay = 12;
    vantrel::testing::SimulatedPort rig{Model::Cedar, sim};
    bool everyWriteHeldThePort = true;
    rig.onSend = [&] { everyWriteHeldThePort &= rig.port.InExchange(); };

    View view;
    const auto tick = [&] {
        rig.clock.sleep(1s);
        view.Tick(rig.Context());
    };
    // Ticks until `lamp` lights, collecting the countdown of `seconds`.
    const auto tickUntil = [&](int lamp, LampColour colour, int seconds) {
        std::vector<int> countdown;
        for (int i = 0; i < 20 && view.Lamp(lamp) != colour; ++i) {
            tick();
            if (!view.Text(seconds).empty()) countdown.push_back(std::stoi(view.Text(seconds)));
        }
        return countdown;
    };

    tick();
    EXPECT_EQ(rig.sent, "v\rh\rl\rf\r");
    EXPECT_TRUE(view.ConfigurationLoaded());
    EXPECT_EQ(view.Text(View::kHigh.setPoint), "27");
    EXPECT_EQ(view.Text(View::kHigh.releaseDelay), "12");
    EXPECT_EQ(view.Text(View::kRateUnitsId), "gpm");
    EXPECT_EQ(view.Lamp(View::kHigh.waitingToActivate), LampColour::Orange);

    const std::vector<int> toActivate =
        tickUntil(View::kHigh.activated, LampColour::Red, View::kHigh.secondsToActivate);
    ASSERT_EQ(view.Lamp(View::kHigh.activated), LampColour::Red);
    ASSERT_GE(toActivate.size(), 2u);
    EXPECT_LE(toActivate.front(), 12);
    for (std::size_t i = 1; i < toActivate.size(); ++i) EXPECT_LT(toActivate[i], toActivate[i - 1]);
    EXPECT_EQ(view.Lamp(View::kHigh.waitingToActivate), LampColour::Grey);
    EXPECT_EQ(view.Text(View::kHigh.secondsToActivate), "");

    sim->flowMean = 25;  // below the release point of 26, above the low alarm's
    tick();
    EXPECT_EQ(view.Lamp(View::kHigh.activated), LampColour::Red);
    EXPECT_EQ(view.Lamp(View::kHigh.waitingToRelease), LampColour::Orange);
    EXPECT_FALSE(view.Text(View::kHigh.secondsToRelease).empty());
    tickUntil(View::kHigh.activated, LampColour::Grey, View::kHigh.secondsToRelease);
    EXPECT_EQ(view.Lamp(View::kHigh.activated), LampColour::Grey);
    EXPECT_EQ(view.Lamp(View::kHigh.waitingToRelease), LampColour::Grey);

    for (const int lamp : {View::kLow.activated, View::kLow.waitingToActivate,
                           View::kLow.waitingToRelease, View::kCommErrorId, View::kRetrievingId})
        EXPECT_EQ(view.Lamp(lamp), LampColour::Grey) << lamp;
    EXPECT_EQ(view.Text(View::kRateId), "25.00");
    // The configuration was read once.
    EXPECT_EQ(rig.sent.find("v\r", 1), std::string::npos);
    EXPECT_TRUE(everyWriteHeldThePort);
}

TEST(CedarAlarmView, NamesTheUnitOnlyForItsOwnFactor) {
    const std::pair<float, const char*> cases[] = {
        {3.785412f, "l/min"}, {-1.0f, "(factor -1)"}, {0.0f, "(factor 0)"}};
    for (const auto& [factor, text] : cases) {
        auto sim = std::make_shared<vantrel::sim::CedarSimulator>();
        sim->rateFactor = factor;
        vantrel::testing::SimulatedPort rig{Model::Cedar, sim};
        View view;
        view.Tick(rig.Context());
        ASSERT_TRUE(view.ConfigurationLoaded());
        EXPECT_EQ(view.Text(View::kRateUnitsId), text) << factor;
    }
}

}  // namespace
