// The Cedar and Fern simulators as the drivers see them: the Cedar's alarms
// counting their delays down in 0.262144 s ticks while the flow passes the
// set and release points, latched alarms that stay on, and settings that
// come back as written.
#include <gtest/gtest.h>

#include "devices/CCedarDevice.h"
#include "devices/CFernDevice.h"
#include "sim/models/CedarAlarm.h"
#include "sim/models/CedarSimulator.h"
#include "sim/models/FernSimulator.h"
#include "tests/devices/DeviceTestSupport.h"

namespace {

using namespace std::chrono_literals;
using devtest::PortOnVirtualTime;
using vantrel::sim::CedarAlarm;
using vantrel::sim::CedarSimulator;

TEST(CedarAlarmMachine, DelaysCountDownInTicksAndLatchedAlarmsStay) {
    // One row per tick: the flow, then the word the alarm reports after it.
    struct Step {
        double rate;
        std::uint32_t word;
    };
    struct Case {
        const char* name;
        CedarAlarm::Direction direction;
        std::int32_t mode;
        std::vector<Step> steps;
    };
    // Both delays 1 s = 4 ticks.
    const Case cases[] = {
        {"high activates after its delay and releases after its own",
         CedarAlarm::Direction::High,
         1,
         {{12, 0x03000001u},
          {12, 0x02000001u},
          {12, 0x01000001u},
          {12, 0x0000FF00u},
          {9, 0x0000FF00u},  // between the points: stays on, no delay
          {7, 0x0300FF01u},
          {7, 0x0200FF01u},
          {7, 0x0100FF01u},
          {7, 0x00000000u}}},
        {"a flow back inside the points stops the delay",
         CedarAlarm::Direction::High,
         1,
         {{12, 0x03000001u}, {10, 0x00000000u}, {12, 0x03000001u}}},
        {"low alarm below its set point",
         CedarAlarm::Direction::Low,
         1,
         {{3, 0x03000001u}, {3, 0x02000001u}, {3, 0x01000001u}, {3, 0x0000FF00u}}},
        {"latched stays on whatever the flow",
         CedarAlarm::Direction::High,
         2,
         {{12, 0x03000001u},
          {12, 0x02000001u},
          {12, 0x01000001u},
          {12, 0x0000FF00u},
          {0, 0x0000FF00u},
          {0, 0x0000FF00u}}},
        {"disabled never starts", CedarAlarm::Direction::High, 0, {{50, 0}, {50, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CedarAlarm alarm(c.direction);
        alarm.mode = c.mode;
        const bool high = c.direction == CedarAlarm::Direction::High;
        alarm.setPoint = high ? 10.0f : 5.0f;
        alarm.releasePoint = high ? 8.0f : 7.0f;
        alarm.setDelay = 1;
        alarm.releaseDelay = 1;
        int tick = 0;
        for (const Step& step : c.steps) {
            alarm.Step(step.rate);
            EXPECT_EQ(alarm.StatusWord(), step.word) << "tick " << tick;
            ++tick;
        }
    }
}

TEST(CedarSimulator, TheDriverSeesTheHighAlarmComeAndGo) {
    auto sim = std::make_shared<CedarSimulator>();
    sim->flowSwing = 0;
    sim->flowRipple = 0;
    sim->flowMean = 30;  // above the set point of 27
    sim->high.setDelay = 3;
    sim->high.releaseDelay = 2;
    PortOnVirtualTime rig(sim, false, Model::Cedar);
    CCedarDevice device(rig.Context());

    std::uint32_t word = 0;
    rig.clock.advanceTo(rig.clock.now() + 500ms);
    ASSERT_EQ(device.ReadHighAlarmStatus(word), 0);
    CedarAlarmStatus status = CedarAlarmStatus::FromWord(word);
    EXPECT_FALSE(status.activated);
    EXPECT_TRUE(status.delayRunning);
    EXPECT_LE(status.RemainingSeconds(), 3.0);

    rig.clock.advanceTo(rig.clock.now() + 4s);
    ASSERT_EQ(device.ReadHighAlarmStatus(word), 0);
    status = CedarAlarmStatus::FromWord(word);
    EXPECT_TRUE(status.activated);
    EXPECT_FALSE(status.delayRunning);

    sim->flowMean = 20;  // below the release point of 26
    rig.clock.advanceTo(rig.clock.now() + 1s);
    ASSERT_EQ(device.ReadHighAlarmStatus(word), 0);
    status = CedarAlarmStatus::FromWord(word);
    EXPECT_TRUE(status.activated);
    EXPECT_TRUE(status.delayRunning) << "counting towards release";

    rig.clock.advanceTo(rig.clock.now() + 3s);
    ASSERT_EQ(device.ReadHighAlarmStatus(word), 0);
    EXPECT_EQ(word, 0u);
    ASSERT_EQ(device.ReadLowAlarmStatus(word), 0);
    EXPECT_NE(word & 0xFF00u, 0u) << "20 is below the low set point of 23";
}

TEST(CedarSimulator, ReportsRateAndPointsInTheChosenUnitAndTakesTheDriversWrite) {
    auto sim = std::make_shared<CedarSimulator>();
    sim->flowSwing = 0;
    sim->flowRipple = 0;
    sim->flowMean = 10;
    PortOnVirtualTime rig(sim, false, Model::Cedar);
    CCedarDevice device(rig.Context());
    CedarRecord r;
    ASSERT_EQ(device.ReadAll(r), 0);
    r.RateFactor = 3.785412;
    r.HighSetPoint = 2.5;
    r.InputType = 'u';
    r.HighAlarmMode = 3;
    r.LowSetDelay = 300;
    device.WriteParameters(r);
    CedarRecord back;
    ASSERT_EQ(device.ReadAll(back), 0);
    EXPECT_NEAR(back.CurrentRate, 37.85412, 1e-4);
    EXPECT_EQ(device.RateUnitsIndex(back), 3u);
    EXPECT_EQ(back.HighSetPoint, 2.5);
    EXPECT_EQ(back.HighAlarmMode, 3);
    EXPECT_EQ(back.LowSetDelay, 300);
    EXPECT_EQ(back.InputType, '4') << "no type line for code 3";
    double rate = 0;
    ASSERT_EQ(device.ReadFlowRate(rate), 0);
    EXPECT_NEAR(rate, 37.85412, 1e-4);
}

TEST(FernSimulator, AnswersEveryKeyAndTakesTheDriversWrite) {
    PortOnVirtualTime rig(std::make_shared<vantrel::sim::FernSimulator>(), false, Model::Fern);
    CFernDevice device(rig.Context());
    FernRecord r;
    ASSERT_EQ(device.ReadAll(r), 0);
    EXPECT_EQ(r.ModelText, "model Fern");
    r.FilterCoefficient = 18;
    r.RateFactor = 60;
    r.Rate20mA = 600;
    device.WriteParameters(r);
    FernRecord back;
    ASSERT_EQ(device.ReadAll(back), 0);
    EXPECT_EQ(back.FilterCoefficient, 18);
    EXPECT_EQ(device.RateUnitsIndex(back), 1u);
    EXPECT_EQ(back.Rate20mA, 600);
    EXPECT_FLOAT_EQ(static_cast<float>(back.KFactor), static_cast<float>(r.KFactor));
}

}  // namespace
