// The Cedar's and Fern's polls as the window shows them: the page writes in
// order, the alarm texts from the status words, and a failed alarm query
// that keeps what the poll wrote and leaves Auto Poll on.
#include <gtest/gtest.h>

#include <map>

#include "models/CedarFernBindings.h"
#include "sim/models/FernSimulator.h"
#include "sim/Instrument.h"
#include "sim/models/DeviceFloat.h"
#include "sim/testing/ReplyTable.h"
#include "sim/testing/SimulatedPort.h"

namespace {

using vantrel::sim::EncodeDeviceFloat;
using vantrel::testing::SimulatedPort;

// Builds the reply to the "v" query: the rate and the rate factor are encoded with
// EncodeDeviceFloat, and every other key takes a fixed value. The "v" query alone carries the
// rate, version and factor; "h" and "l" are answered separately.
std::string CedarReply(float rate, float factor) {
    std::string r = "\r\nv3.12\r\nz=0012\r\np\r\nk=" + EncodeDeviceFloat(1.0f) +
                    "\r\no=00000000\r\nn=" + EncodeDeviceFloat(1.0f) +
                    "\r\nf=" + EncodeDeviceFloat(rate) + "\r\ni=00000000\r\nt=00000001\r\nu=0000" +
                    "\r\nm=" + EncodeDeviceFloat(factor);
    for (const char* key : {"e=", "g=", "j=", "d="}) r += std::string("\r\n") + key + "00000000";
    for (const char* key : {"p=", "q=", "$=", "#=", "%=", "&="})
        r += std::string("\r\n") + key + "01000000";
    return r + "\r\n";
}

// Returns the first write with that id. "(not written)" tells a field the poll never wrote apart
// from one written as an empty string, which matters to the silent-query test below.
std::string Value(const PollOutcome& outcome, const std::string& id) {
    for (const PageWrite& write : outcome.writes)
        if (write.id == id) return write.value;
    return "(not written)";
}

// Each case also checks the shared poll path: the queries go out in the order v, h, l; the rate
// 12.345 is shown rounded to two decimals as 12.35; the version text is 3.12; and the factor
// 3.785412 names l/min.
TEST(CedarPoll, AlarmTextsFollowTheActivatedByteOfEachWord) {
    struct Case {
        const char* high;
        const char* low;
        const char* highText;
        const char* lowText;
    };
    const Case cases[] = {
        {"0000FF00", "00000000", "<b>High Alarm Activated</b>", ""},
        {"0A000001", "00000100", "", "<b>Low Alarm Activated</b>"},
        {"00000000", "00000000", "", ""},
    };
    for (const Case& c : cases) {
        auto instrument = std::make_shared<vantrel::testing::ReplyTable>();
        instrument->replies["v"] = CedarReply(12.345f, 3.785412f);
        instrument->replies["h"] = std::string("\r\nh=") + c.high + "\r\n";
        instrument->replies["l"] = std::string("\r\nl=") + c.low + "\r\n";
        SimulatedPort sim(Model::Cedar, instrument);
        const PollOutcome outcome = PollCedar(sim.Context(), {"", 0});
        ASSERT_EQ(outcome.result, 0);
        EXPECT_EQ(sim.sent, "v\rh\rl\r");
        EXPECT_EQ(Value(outcome, "FlowRate"), "12.35");
        EXPECT_EQ(Value(outcome, "vertext"), "3.12");
        EXPECT_EQ(Value(outcome, "HighAlarmText"), c.highText);
        EXPECT_EQ(Value(outcome, "LowAlarmText"), c.lowText);
        EXPECT_EQ(Value(outcome, "FlowRateUnits"), "l/min");
    }
}

// The table has no reply for "l", so the low alarm query fails. The poll returns 2 with the comm
// error texts, but leaves Auto Poll checked and keeps the writes made before the failure.
// LowAlarmText is never written, so the page keeps its old text, and the record JSON is still
// produced.
TEST(CedarPoll, ASilentAlarmQueryShowsTheBoxButKeepsAutoPollAndTheEarlierWrites) {
    auto instrument = std::make_shared<vantrel::testing::ReplyTable>();
    instrument->replies["v"] = CedarReply(1.0f, 1.0f);
    instrument->replies["h"] = "\r\nh=00000000\r\n";
    SimulatedPort sim(Model::Cedar, instrument);
    const PollOutcome outcome = PollCedar(sim.Context(), {"", 0});
    EXPECT_EQ(outcome.result, 2);
    EXPECT_EQ(outcome.failureText, "Communication Error, Check Cables & Try Again");
    EXPECT_EQ(outcome.failureCaption, "Comm Error");
    EXPECT_FALSE(outcome.uncheckAutoPoll);
    EXPECT_EQ(Value(outcome, "FlowRate"), "1.00");
    EXPECT_EQ(Value(outcome, "HighAlarmText"), "");
    EXPECT_EQ(Value(outcome, "LowAlarmText"), "(not written)") << "keeps its earlier contents";
    EXPECT_NE(outcome.recordJson.find("\"HighAlarmMode\": 1"), std::string::npos);
}

// With the Fern simulator's defaults the poll makes exactly four writes, the second being the rate
// units.
TEST(FernPoll, RateUnitsAndVersion) {
    SimulatedPort sim(Model::Fern);
    const PollOutcome outcome = PollFern(sim.Context(), {"", 0});
    ASSERT_EQ(outcome.result, 0);
    ASSERT_EQ(outcome.writes.size(), 4u);
    EXPECT_EQ(outcome.writes[1].id, "FlowRateUnits");
    EXPECT_EQ(outcome.writes[1].value, "gpm");
    EXPECT_EQ(Value(outcome, "vertext"), "1.40");
}

TEST(CedarFernPoll, AUnitIsNamedOnlyForItsOwnFactor) {
    // A factor no row has is shown as what it is, never as the nearest unit
    // (a Fern factor of -1 used to show "l/sec", a Cedar 0 "m3/sec").
    const std::pair<float, const char*> cedar[] = {
        {3.785412f, "l/min"},           {0.06309f, "l/sec"},     {0.0000630902f, "m3/sec"},
        {-1.0f, "(factor -1)"},         {0.0f, "(factor 0)"},    {0.5f, "(factor 0.5)"},
        {1000.0f, "(factor 1000)"},     {227.1247f, "l/hr"},
    };
    // Each factor gets its own reply table, with both alarm words answered so the poll runs
    // through to the units. A factor matching no row is shown in its shortest decimal form: 0.5,
    // 1000.
    for (const auto& [factor, text] : cedar) {
        auto instrument = std::make_shared<vantrel::testing::ReplyTable>();
        instrument->replies["v"] = CedarReply(1.0f, factor);
        instrument->replies["h"] = "\r\nh=00000000\r\n";
        instrument->replies["l"] = "\r\nl=00000000\r\n";
        SimulatedPort sim(Model::Cedar, instrument);
        const PollOutcome outcome = PollCedar(sim.Context(), {"", 0});
        ASSERT_EQ(outcome.result, 0);
        EXPECT_EQ(Value(outcome, "FlowRateUnits"), text) << factor;
    }
    const std::pair<float, const char*> fern[] = {
        {60.0f, "gph"},         {0.0630902f, "l/sec"}, {-1.0f, "(factor -1)"},
        {0.0f, "(factor 0)"},   {2.0f, "(factor 2)"},  {227.1247f, "(factor 227.1247)"},
    };
    // The same factor 227.1247 that names l/hr on the Cedar matches no Fern row, so it is shown as
    // a bare factor.
    for (const auto& [factor, text] : fern) {
        auto instrument = std::make_shared<vantrel::sim::FernSimulator>();
        instrument->rateFactor = factor;
        SimulatedPort sim(Model::Fern, instrument);
        const PollOutcome outcome = PollFern(sim.Context(), {"", 0});
        ASSERT_EQ(outcome.result, 0);
        EXPECT_EQ(Value(outcome, "FlowRateUnits"), text) << factor;
    }
}

}  // namespace
