// The N2 client of the Dune driver: the frames on the wire, the identify
// number, what counts as a value and as an accepted write, and the
// operations against the simulated DuneN2.
#include <gtest/gtest.h>

#include <deque>

#include "devices/CDuneDevice.h"
#include "devices/ReplyHelpers.h"
#include "sim/models/DuneN2Simulator.h"
#include "tests/devices/DeviceTestSupport.h"

namespace {

using namespace std::chrono_literals;
using devtest::PortOnVirtualTime;
using vantrel::sim::DuneN2Simulator;

// Answers every frame with the next scripted reply ("" for silence).
class ScriptedN2 : public vantrel::sim::LineInstrument {
public:
    std::deque<std::string> replies;
    std::vector<std::string> frames;

protected:
    std::string handleCommand(const std::string& command, vantrel::Duration) override {
        frames.push_back(command);
        if (replies.empty()) return {};
        std::string reply = replies.front();
        replies.pop_front();
        return reply;
    }
};

template <class FarEnd>
struct Rig {
    std::shared_ptr<FarEnd> instrument = std::make_shared<FarEnd>();
    PortOnVirtualTime port{instrument, false, Model::Dune};
    int online = 1;
    CDuneDevice Device() {
        DriverContext context = port.Context();
        context.onlineFlag = &online;
        return CDuneDevice(context);
    }
};

// The rows with AppendN2Checksum on both sides compare only the frame
// body; the literal checksums (EC, 68, A5, C4) pin the sum itself. Keep
// them literal: a check computed by the code under test agrees with any
// fault in it.
TEST(N2Frames, GoldenFrames) {
    struct Case {
        std::string frame;
        std::string expected;
    };
    const Case cases[] = {
        {BuildN2WriteFrame(248, 5, 0x06, 1.0), ">F825063F800000EC\r"},
        {BuildN2WriteFrame(248, 0xEF, 0x08, 50), ">F8EF082003268\r"},
        {BuildN2WriteFrame(248, 0xEF, 0x08, 50.9), ">F8EF082003268\r"},
        {BuildN2WriteFrame(248, 5, 0x06, 0.2271247), AppendN2Checksum(">F825063E689361")},
        {BuildN2WriteFrame(248, 6, 0x00, 1.0), AppendN2Checksum(">F826000001")},
        {BuildN2WriteFrame(248, 0xEF, 0x02, -0.5), AppendN2Checksum(">F8EF022BF000000")},
        {BuildN2WriteFrame(248, 7, 0x00, 1.0), "\r"},
        {AppendN2Checksum(">F8150001"), ">F8150001A5\r"},
        {AppendN2Checksum(">F8F"), ">F8FC4\r"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.frame, c.expected);
}

TEST(N2Frames, ExchangesSendTheirFrames) {
    Rig<ScriptedN2> rig;
    rig.instrument->replies = {"A1035\r",
                               "A00"
                               "0001"
                               "7C\r",
                               "A7A\r"};
    EXPECT_EQ(rig.Device().N2Identify(248), 10);
    std::string reply;
    EXPECT_EQ(rig.Device().N2Exchange(248, "150001", reply), 0);
    EXPECT_EQ(rig.Device().N2SetAddress(248, 5), 5);
    EXPECT_EQ(rig.port.sent, ">F8FC4\r>F8150001A5\r>F8EF0D2000574\r");
}

// Answers every frame with `first`, then `late` some time after it.
class TwoPartReply : public vantrel::sim::Instrument {
public:
    std::string first;
    std::string late;
    vantrel::Duration lateBy = 200ms;

    void receive(std::string_view bytes, vantrel::Duration, vantrel::sim::ReplySink& out) override {
        if (bytes.empty() || bytes.back() != '\r') return;
        out.send(first, 20ms);
        if (!late.empty()) out.send(late, 20ms + lateBy);
    }
};

TEST(N2Replies, AWholeFrameEndsAtItsCrAnythingElseAtTheQuietTime) {
    struct Case {
        std::string first;
        std::string late;
        std::string reply;
        vantrel::Duration takes;  // from the end of the request
    };
    const Case cases[] = {
        // "A10" sums to A2: whole, done at the CR and a turnaround gap.
        {"A10A2\r", "", "A10A2\r", 20ms + 20ms},
        // A wrong checksum or bytes after the CR: read on until 0.5 s of quiet.
        {"A1035\r", "X\r", "A1035\rX\r", 20ms + 200ms + 500ms},
        {"A10A2\rZ", "", "A10A2\rZ", 20ms + 500ms},
        // No CR: the quiet time ends it.
        {"A10A2", "", "A10A2", 20ms + 500ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        auto far = std::make_shared<TwoPartReply>();
        far->first = c.first;
        far->late = c.late;
        PortOnVirtualTime port(far, false, Model::Dune);
        CDuneDevice dune(port.Context());
        std::string reply;
        const auto start = port.clock.now();
        dune.N2Exchange(248, "F", reply);
        EXPECT_EQ(reply, c.reply);
        EXPECT_LE(port.clock.now() - start, c.takes + 10ms);
        EXPECT_GE(port.clock.now() - start, c.takes - 10ms);
    }
}

TEST(N2Identify, TheNumberLeavesTheChecksumOut) {
    struct Case {
        const char* reply;
        int number;
    };
    const Case cases[] = {
        {"A10C5\r", 10}, {"A1035\r", 10}, {"A7\r", 0}, {"AX135\r", 0}, {"N10C5\r", 10}, {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Rig<ScriptedN2> rig;
        rig.instrument->replies = {c.reply};
        EXPECT_EQ(rig.Device().N2Identify(248), c.number);
    }
}

TEST(N2ReadAll, NothingAtTheAddressWaitsOnceAndChangesNothing) {
    Rig<DuneN2Simulator> rig;
    rig.instrument->address = 17;
    DuneRecord r;
    r.N2Address = 248;
    r.KFactor = 3.5;
    const DuneRecord before = r;
    const auto start = rig.port.clock.now();
    EXPECT_EQ(rig.Device().N2ReadAll(r), kReadNoReply);
    EXPECT_EQ(rig.port.clock.now() - start, 500ms);
    EXPECT_EQ(rig.port.sent, ">F8FC4\r");
    EXPECT_EQ(r, before);
}

TEST(N2ReadAll, ReadsEveryObjectOfTheSimulator) {
    Rig<DuneN2Simulator> rig;
    auto& m = rig.instrument->meter;
    m.kFactor = 0.5735;
    m.offset = -0.25;
    m.unitsPerPulse = 10;
    m.sensor = 's';
    m.flowFilter = 4;
    m.energyFilter = 2;
    m.method = "T1<T2";
    m.pulseWidth = 250;
    m.pulseSource = "flow";
    m.tempUnits = 'C';
    m.flowRateFactor = 0.2271247;
    DuneRecord r;
    r.N2Address = 248;
    ASSERT_EQ(rig.Device().N2ReadAll(r), kReadOk);
    EXPECT_EQ(r.KFactor, 0.5735f);
    EXPECT_EQ(r.Offset, -0.25);
    EXPECT_EQ(r.UnitsPerPulse, 10);
    EXPECT_EQ(r.InputType, 's');
    EXPECT_EQ(r.FlowFilter, 4);
    EXPECT_EQ(r.EnergyFilter, 2);
    EXPECT_EQ(r.CalcMethod, "T1<T2");
    EXPECT_EQ(r.PulseWidth, 250);
    EXPECT_EQ(r.PulseSource, "flow");
    EXPECT_EQ(r.TempUnits, 'C');
    EXPECT_EQ(r.FlowRateFactor, 0.2271247f);
    EXPECT_NEAR(r.Temp1, 60.0, 1e-4);  // 140 °F
    // Identify and twenty objects; the poll reads twelve of them.
    EXPECT_EQ(std::count(rig.port.sent.begin(), rig.port.sent.end(), '\r'), 21);
    // Each reply ends at its CR, not after half a second of quiet.
    EXPECT_LT(rig.port.clock.now(), std::chrono::seconds(3));
    rig.port.sent.clear();
    DuneRecord p;
    p.N2Address = 248;
    ASSERT_EQ(rig.Device().N2Poll(p), kReadOk);
    EXPECT_EQ(std::count(rig.port.sent.begin(), rig.port.sent.end(), '\r'), 13);
    EXPECT_EQ(p.KFactor, 0.0);
    EXPECT_EQ(p.CalcMethod, "T1<T2");
}

TEST(N2ReadAll, ARefusedOrShortReadIsNoValue) {
    struct Case {
        const char* reply;
        int result;
    };
    const Case cases[] = {
        {"A00"
         "3F800000"
         "00\r",
         kReadOk},
        {"N00"
         "3F800000"
         "00\r",
         kReadRefused},               // refused, even with digits
        {"A003F80\r", kReadRefused},  // cut short
        {"", kReadRefused},           // no reply
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Rig<ScriptedN2> rig;
        rig.instrument->replies = {"A10C5\r", c.reply};
        for (int i = 0; i < 11; ++i) rig.instrument->replies.push_back("A000000000000\r");
        DuneRecord r;
        r.N2Address = 248;
        r.FlowRate = 7.0;
        EXPECT_EQ(rig.Device().N2Poll(r), c.result);
        EXPECT_EQ(r.FlowRate, c.result == kReadOk ? 1.0 : 7.0);
    }
}

TEST(N2Write, WritesFourteenObjectsAndReadsThemBack) {
    Rig<DuneN2Simulator> rig;
    DuneRecord r;
    r.N2Address = 248;
    r.Offset = 0.125;
    r.KFactor = 2.5;
    r.UnitsPerPulse = 100;
    r.PulseWidth = 500.9;
    r.InputType = 's';
    r.FlowFilter = 3;
    r.EnergyFilter = 7;
    r.FlowRateFactor = 3.785412;
    r.FlowTotalFactor = 0.01;
    r.EnergyRateFactor = 0.293071;
    r.EnergyTotalFactor = 0.001;
    r.PulseSource = "flow";
    r.CalcMethod = "T2<T1";
    r.TempUnits = 'C';
    ASSERT_EQ(rig.Device().N2WriteParameters(r), kReadOk);
    EXPECT_EQ(std::count(rig.port.sent.begin(), rig.port.sent.end(), '\r'), 15);
    DuneRecord back;
    back.N2Address = 248;
    ASSERT_EQ(rig.Device().N2ReadAll(back), kReadOk);
    EXPECT_EQ(back.Offset, 0.125);
    EXPECT_EQ(back.KFactor, 2.5);
    EXPECT_EQ(back.PulseWidth, 500);
    EXPECT_EQ(back.InputType, 's');
    EXPECT_EQ(back.FlowFilter, 3);
    EXPECT_EQ(back.EnergyFilter, 7);
    EXPECT_EQ(back.FlowTotalFactor, 0.01f);
    EXPECT_EQ(back.PulseSource, "flow");
    EXPECT_EQ(back.CalcMethod, "T2<T1");
    EXPECT_EQ(back.TempUnits, 'C');
}

TEST(N2Write, StopsAtTheFirstRefusal) {
    Rig<DuneN2Simulator> rig;
    rig.instrument->refuseWriteNumber = 3;
    DuneRecord r;
    r.N2Address = 248;
    r.UnitsPerPulse = 10;
    EXPECT_EQ(rig.Device().N2WriteParameters(r), kReadNoReply);
    // Identify and three writes, the last of them the units per pulse.
    EXPECT_EQ(std::count(rig.port.sent.begin(), rig.port.sent.end(), '\r'), 4);
    EXPECT_NE(rig.port.sent.find(">F8EF0324120"), std::string::npos);
}

TEST(N2Write, SimulatorTakesEfIntegersAsFourHexDigits) {
    Rig<DuneN2Simulator> rig;
    std::string reply;
    // An extra "0" before the value is no four-digit value: refused, the
    // pulse width stays.
    rig.Device().N2SendFrame(AppendN2Checksum(">F8EF08200032"), reply);
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply.front(), 'N');
    EXPECT_EQ(rig.instrument->meter.pulseWidth, 50);
    rig.Device().N2SendFrame(BuildN2WriteFrame(248, 0xEF, 0x08, 150), reply);
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply.front(), 'A');
    EXPECT_EQ(rig.instrument->meter.pulseWidth, 150);
}

TEST(N2ResetTotals, OnlyWhileOnline) {
    Rig<DuneN2Simulator> rig;
    DuneRecord r;
    r.N2Address = 248;
    rig.online = 0;
    rig.Device().N2ResetTotals(r);
    EXPECT_EQ(rig.port.sent, "");
    rig.online = 1;
    rig.port.clock.sleep(std::chrono::hours(1));
    rig.Device().N2ResetTotals(r);
    EXPECT_EQ(rig.port.sent, AppendN2Checksum(">F872040001"));
    EXPECT_LT(rig.instrument->meter.GallonsSinceReset(rig.port.clock.now()), 1.0);
}

TEST(N2SetAddress, AcceptedOnlyByAFirstA) {
    struct Case {
        const char* reply;
        int result;
    };
    // A refusal whose checksum digits hold an "A" is still a refusal.
    const Case cases[] = {{"A41\r", 5}, {"N4A\r", 248}, {"", 248}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Rig<ScriptedN2> rig;
        rig.instrument->replies = {c.reply};
        EXPECT_EQ(rig.Device().N2SetAddress(248, 5), c.result);
    }
}

TEST(N2SetAddress, TheSimulatorAnswersAtItsNewAddress) {
    Rig<DuneN2Simulator> rig;
    EXPECT_EQ(rig.Device().N2SetAddress(248, 5), 5);
    EXPECT_EQ(rig.Device().N2Identify(248), 0);
    EXPECT_EQ(rig.Device().N2Identify(5), 10);
}

}  // namespace
