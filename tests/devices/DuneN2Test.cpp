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
using vantrel::sim::N2Reply;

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
    rig.instrument->replies = {N2Reply("A10"), N2Reply("A000001"), N2Reply("A")};
    EXPECT_EQ(rig.Device().N2Identify(248), 10);
    std::string reply;
    EXPECT_EQ(rig.Device().N2Exchange(248, "150001", reply), 0);
    EXPECT_EQ(reply, "A000001");
    EXPECT_TRUE(rig.Device().N2SetAddress(248, 5));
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

TEST(N2Replies, OnlyAFrameWithAGoodChecksumIsAReplyAndADamagedOneFailsAtOnce) {
    struct Case {
        std::string first;
        std::string late;
        std::string reply;        // the text the exchange gives; "" for none
        vantrel::Duration takes;  // from the end of the request
    };
    const Case cases[] = {
        // "A10" sums to A2: whole, done at the CR and a turnaround gap.
        {"A10A2\r", "", "A10", 20ms + 20ms},
        // What follows the CR is no part of the reply.
        {"A10A2\rZ", "", "A10", 20ms + 20ms},
        // A wrong checksum: no reply, and no quiet time spent on it.
        {"A1035\r", "X\r", "", 20ms},
        {"A10A3\r", "", "", 20ms},
        {"A00"
         "3F800000"
         "00\r",
         "", "", 20ms},
        // Too short to hold a checksum.
        {"A\r", "", "", 20ms},
        // No CR: the quiet time ends it, and it is no reply either.
        {"A10A2", "", "", 20ms + 500ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        auto far = std::make_shared<TwoPartReply>();
        far->first = c.first;
        far->late = c.late;
        PortOnVirtualTime port(far, false, Model::Dune);
        CDuneDevice dune(port.Context());
        std::string reply = "stale";
        const auto start = port.clock.now();
        EXPECT_EQ(dune.N2Exchange(248, "F", reply), c.reply.empty() ? 1 : 0);
        EXPECT_EQ(reply, c.reply);
        EXPECT_LE(port.clock.now() - start, c.takes + 10ms);
        EXPECT_GE(port.clock.now() - start, c.takes - 10ms);
    }
}

TEST(N2Identify, TheNumberLeavesTheChecksumOut) {
    struct Case {
        std::string reply;
        int number;
    };
    const Case cases[] = {
        {N2Reply("A10"), 10},
        // "A1" sums to 72: digits that would join the number.
        {N2Reply("A1"), 1},
        {N2Reply("A"), 0},
        {N2Reply("AX1"), 0},
        // The first letter is not examined.
        {N2Reply("N10"), 10},
        // A wrong checksum is no reply.
        {"A1035\r", 0},
        {"A10C5\r", 0},
        {"", 0},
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

TEST(N2ReadAll, ARefusedShortOrDamagedReadIsNoValue) {
    struct Case {
        std::string reply;
        int result;
    };
    const Case cases[] = {
        {N2Reply("A003F800000"), kReadOk},
        // Refused, even with digits.
        {N2Reply("N003F800000"), kReadRefused},
        {N2Reply("A003F80"), kReadRefused},
        // Six value digits: the checksum and CR after them are no digits
        // of the value, even where the checksum would complete it.
        {N2Reply("A003F8000"), kReadRefused},
        // A wrong checksum.
        {"A003F800000"
         "00\r",
         kReadRefused},
        {"A003F8000C5\r", kReadRefused},
        {"", kReadRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Rig<ScriptedN2> rig;
        rig.instrument->replies = {N2Reply("A10"), c.reply};
        for (int i = 0; i < 11; ++i) rig.instrument->replies.push_back(N2Reply("A0000000000"));
        DuneRecord r;
        r.N2Address = 248;
        r.FlowRate = 7.0;
        EXPECT_EQ(rig.Device().N2Poll(r), c.result);
        EXPECT_EQ(r.FlowRate, c.result == kReadOk ? 1.0 : 7.0);
    }
}

// The meter takes every request, but its replies are damaged on the way:
// nothing it says is a value or an acceptance, and each exchange fails
// without a quiet time where the damaged reply still ends at its CR.
TEST(N2Replies, DamagedRepliesReadNothingAndAcceptNothing) {
    using vantrel::sim::FaultKnobs;
    const struct {
        const char* what;
        bool FaultKnobs::*knob;
        vantrel::Duration perExchange;  // at most
    } cases[] = {
        {"wrong checksum", &FaultKnobs::badCheck, 50ms},
        {"random octets", &FaultKnobs::noise, 550ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig<DuneN2Simulator> rig;
        rig.instrument->faults.*c.knob = true;
        DuneRecord r;
        r.N2Address = 248;
        r.KFactor = 2.5;
        r.FlowRate = 7.0;
        const DuneRecord before = r;
        const auto start = rig.port.clock.now();
        EXPECT_EQ(rig.Device().N2Poll(r), kReadNoReply);
        EXPECT_EQ(rig.Device().N2ReadAll(r), kReadNoReply);
        EXPECT_EQ(r, before);
        // The identify is asked and ignored; the first write is not accepted.
        EXPECT_EQ(rig.Device().N2WriteParameters(r), kReadNoReply);
        EXPECT_FALSE(rig.Device().N2SetAddress(248, 5));
        EXPECT_EQ(std::count(rig.port.sent.begin(), rig.port.sent.end(), '\r'), 1 + 1 + 2 + 1);
        EXPECT_LE(rig.port.clock.now() - start, 5 * c.perExchange);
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

TEST(N2SetAddress, AcceptedOnlyByAFirstAWithAGoodChecksum) {
    struct Case {
        std::string reply;
        bool accepted;
    };
    const Case cases[] = {
        {N2Reply("A"), true},
        // A refusal whose checksum digits hold an "A" is still a refusal.
        {N2Reply("NL"), false},
        {"A40\r", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Rig<ScriptedN2> rig;
        rig.instrument->replies = {c.reply};
        EXPECT_EQ(rig.Device().N2SetAddress(248, 5), c.accepted);
    }
}

TEST(N2SetAddress, TheSimulatorAnswersAtItsNewAddress) {
    Rig<DuneN2Simulator> rig;
    EXPECT_TRUE(rig.Device().N2SetAddress(248, 5));
    EXPECT_EQ(rig.Device().N2Identify(248), 0);
    EXPECT_EQ(rig.Device().N2Identify(5), 10);
}

}  // namespace
