// The Alder and Birch drivers against their simulators on virtual time: the
// full read with its exact duration at 1200 bit/s, writes read back as the
// instrument keeps them, the fault knobs, and the simulator's float encoder
// against the worked examples (so driver and simulator cannot share a
// mistake).
#include <gtest/gtest.h>

#include <cmath>

#include "devices/CAlderDevice.h"
#include "devices/CBirchDevice.h"
#include "devices/FlowDisplay.h"
#include "devices/ReplyHelpers.h"
#include "sim/InstrumentFactory.h"
#include "sim/models/AlderSimulator.h"
#include "sim/models/BirchSimulator.h"
#include "sim/models/DeviceFloat.h"
#include "tests/devices/DeviceTestSupport.h"

namespace {

using namespace std::chrono_literals;
using devtest::PortOnVirtualTime;
using vantrel::Duration;
using vantrel::sim::AlderSimulator;
using vantrel::sim::BirchSimulator;
using vantrel::sim::EncodeDeviceFloat;

// These hex forms are the ones written literally into the driver tests' replies, so the encoder is
// checked against them independently of the decoder.
TEST(EncodeDeviceFloat, WorkedExamples) {
    EXPECT_EQ(EncodeDeviceFloat(1.0f), "7F000000");
    EXPECT_EQ(EncodeDeviceFloat(-2.5f), "80A00000");
    EXPECT_EQ(EncodeDeviceFloat(100.0f), "85480000");
    EXPECT_EQ(EncodeDeviceFloat(0.0f), "00000000");
}

// The round trip covers a tiny value, a large negative value, the smallest normal float, and
// values the write tests send. Each must decode back to exactly the float that went in.
TEST(EncodeDeviceFloat, DecoderReadsBackEveryValue) {
    const float values[] = {13.74283f, -0.196f, 1e-30f,          -3.4e38f, 123456789.0f,
                            0.5f,      -1.0f,   1.17549435e-38f, 5000.0f};
    for (float v : values) EXPECT_EQ(DecodeDeviceFloat(EncodeDeviceFloat(v)), v) << v;
}

// A driver and its simulator on one virtual port at the model's speed (1200 bit/s).
template <typename Simulator>
struct SimRig {
    // The simulator is declared first because the rig is initialized from it. With emulateTiming,
    // each character costs virtual time at the model's speed.
    std::shared_ptr<Simulator> sim = std::make_shared<Simulator>();
    PortOnVirtualTime rig{sim, /*emulateTiming=*/true, Simulator::kModel};
    std::string received;
    SimRig() {
        // The tap splits the traffic: sent bytes go into rig.sent and received bytes into
        // received, so a test can count the reply's length.
        rig.port.SetTap([this](TapDirection direction, std::string_view bytes, Duration) {
            (direction == TapDirection::Sent ? rig.sent : received) += bytes;
        });
    }
    // The time of one character, taken from the last line the opener made at the configured speed.
    Duration charTime() const { return rig.opener->lastLine()->charTime(); }
};

// The expected duration is the 2 characters of "v\r" plus every reply byte at one character time
// each, then the simulator's response delay, then the 1500 ms of quiet that ends the read. The
// floor of 100 bytes makes sure a real reply was counted.
template <typename Device, typename Record, typename Simulator>
void ExpectFullReadTakesReplyTimePlusQuiet() {
    SimRig<Simulator> s;
    Record r;
    const Duration t0 = s.rig.clock.now();
    ASSERT_EQ(Device(s.rig.Context()).ReadAll(r), kReadOk);
    EXPECT_EQ(s.rig.sent, "v\r");
    const long replyBytes = static_cast<long>(s.received.size());
    EXPECT_GT(replyBytes, 100);
    EXPECT_EQ(s.rig.clock.now() - t0,
              s.charTime() * (2 + replyBytes) + s.sim->faults.responseDelay + 1500ms);
}

TEST(SimulatedFullRead, TakesTheReplyTimeAndExactlyOnePointFiveSecondsOfQuiet) {
    ExpectFullReadTakesReplyTimePlusQuiet<CAlderDevice, AlderRecord, AlderSimulator>();
    ExpectFullReadTakesReplyTimePlusQuiet<CBirchDevice, BirchRecord, BirchSimulator>();
}

// The simulator's default settings come back. The rate stays within 4.1 of 25, ValueI follows the
// simulator's loop current for that rate, and 4n20 is about 1000 times ValueI.
TEST(SimulatedFullRead, AlderReportsItsSettingsAndAPlausibleRate) {
    SimRig<AlderSimulator> s;
    AlderRecord r;
    ASSERT_EQ(CAlderDevice(s.rig.Context()).ReadAll(r), kReadOk);
    EXPECT_EQ(r.ModelText, "Alder");
    EXPECT_EQ(r.Version, "1.07");
    EXPECT_EQ(r.InputType, 's');
    EXPECT_EQ(r.KFactor, 13.74283f);
    EXPECT_EQ(r.Rate20mA, 100.0);
    EXPECT_EQ(r.UnitsCode, 1);
    EXPECT_NEAR(r.CurrentRate, 25.0, 4.1);
    EXPECT_NEAR(r.ValueI, s.sim->LoopCurrent(r.CurrentRate), 1e-5);
    EXPECT_NEAR(r.Value4n20, r.ValueI * 1000, 1.0);
}

// Twenty seconds of virtual time pass between the reads. The rate must change and the uptime t
// must grow, while both rates stay in the same band.
TEST(SimulatedFullRead, TheRateMovesOverTime) {
    SimRig<BirchSimulator> s;
    BirchRecord first, later;
    ASSERT_EQ(CBirchDevice(s.rig.Context()).ReadAll(first), kReadOk);
    s.rig.clock.sleep(20s);
    ASSERT_EQ(CBirchDevice(s.rig.Context()).ReadAll(later), kReadOk);
    EXPECT_NE(first.CurrentRate, later.CurrentRate);
    EXPECT_GT(later.ValueT, first.ValueT);  // the instrument's uptime
    for (double rate : {first.CurrentRate, later.CurrentRate}) EXPECT_NEAR(rate, 25.0, 4.1);
}

// Values read back as the instrument stores them: the offset narrowed to a float, and h as the
// eight characters actually sent.
TEST(SimulatedWrite, AlderSettingsComeBackAsTheInstrumentKeepsThem) {
    SimRig<AlderSimulator> s;
    AlderRecord w;
    w.Offset = -0.196;
    w.KFactor = 13.74283;
    w.InputType = 'p';
    w.UnitsCode = 8;
    w.Rate4mA = 2.5;
    w.Rate20mA = 123456789.0;  // goes out as h=12345678
    w.FilterCoefficient = 24;
    const Duration t0 = s.rig.clock.now();
    EXPECT_EQ(CAlderDevice(s.rig.Context()).WriteParameters(w), 0);
    EXPECT_EQ(s.rig.clock.now() - t0, 3450ms);  // 69 characters, 50 ms each
    AlderRecord r;
    ASSERT_EQ(CAlderDevice(s.rig.Context()).ReadAll(r), kReadOk);
    EXPECT_EQ(r.Offset, -0.196f);
    EXPECT_EQ(r.KFactor, 13.74283f);
    EXPECT_EQ(r.InputType, 'p');
    EXPECT_EQ(r.UnitsCode, 8);
    EXPECT_EQ(r.Rate4mA, 2.5);
    EXPECT_EQ(r.Rate20mA, 12345678.0);
    EXPECT_EQ(r.FilterCoefficient, 24.0);
}

// Each pulse unit gets its own simulator, so a code left from an earlier write cannot pass for the
// current one. Each unit is written as d and then remapped on the read.
TEST(SimulatedWrite, BirchSettingsAndEveryPulseUnitRoundTrip) {
    for (std::int32_t pulseUnits :
         {kPulseCubicFeet, kPulseCubicMeters, kPulseGallons, kPulseLiters}) {
        SimRig<BirchSimulator> s;
        BirchRecord w;
        w.PulseUnitsCode = pulseUnits;
        w.Offset = 0.5;
        w.KFactor = 41.2;
        w.PulseVolume = 0.01;
        w.PulseWidth = 5000;
        w.InputType = 's';
        w.UnitsCode = 4;
        const Duration t0 = s.rig.clock.now();
        EXPECT_EQ(CBirchDevice(s.rig.Context()).WriteParameters(w), 0);
        EXPECT_EQ(s.rig.clock.now() - t0, 3250ms);
        BirchRecord r;
        ASSERT_EQ(CBirchDevice(s.rig.Context()).ReadAll(r), kReadOk);
        EXPECT_EQ(r.PulseUnitsCode, pulseUnits);
        EXPECT_EQ(r.Offset, 0.5);
        EXPECT_EQ(r.KFactor, 41.2f);
        EXPECT_EQ(r.PulseVolume, 0.01f);
        EXPECT_EQ(r.PulseWidth, 5000.0);
        EXPECT_EQ(r.InputType, 's');
        EXPECT_EQ(r.UnitsCode, 4);
    }
}

// A written 'u' goes out as s=0003 and reads back as '4', the value given when no sine or pulse
// line comes back.
TEST(SimulatedWrite, InputTypesRoundTripAndAnUnknownTypeReadsAsFern) {
    const std::pair<char, char> cases[] = {{'s', 's'}, {'p', 'p'}, {'4', '4'}, {'u', '4'}};
    for (const auto& [written, read] : cases) {
        SimRig<AlderSimulator> s;
        AlderRecord w;
        w.InputType = written;
        CAlderDevice(s.rig.Context()).WriteParameters(w);
        AlderRecord r;
        ASSERT_EQ(CAlderDevice(s.rig.Context()).ReadAll(r), kReadOk);
        EXPECT_EQ(r.InputType, read) << written;
    }
}

// Each knob must lead to one result code, the same for both models. For the wrong speed, the port
// is set to 9600 while the simulator expects 1200, and this counts as no reply.
TEST(SimulatedFaults, KnobsGiveTheDriverResultCodes) {
    struct Case {
        const char* what;
        void (*set)(vantrel::sim::FaultKnobs&, CSerialPort&);
        int expected;
    } cases[] = {
        {"silent", [](auto& f, auto&) { f.silent = true; }, kReadNoReply},
        {"refuses", [](auto& f, auto&) { f.refuse = true; }, kReadRefused},
        {"drops u", [](auto& f, auto&) { f.dropKey = "u="; }, kReadIncomplete},
        {"drops v", [](auto& f, auto&) { f.dropKey = "v"; }, kReadIncomplete},
        {"wrong speed",
         [](auto&, auto& port) {
             port.SetBaudRate(9600);
             port.Open();
         },
         kReadNoReply},
    };
    for (const auto& c : cases) {
        SimRig<AlderSimulator> alder;
        c.set(alder.sim->faults, alder.rig.port);
        AlderRecord a;
        EXPECT_EQ(CAlderDevice(alder.rig.Context()).ReadAll(a), c.expected) << c.what;
        SimRig<BirchSimulator> birch;
        c.set(birch.sim->faults, birch.rig.port);
        BirchRecord b;
        EXPECT_EQ(CBirchDevice(birch.rig.Context()).ReadAll(b), c.expected) << c.what;
    }
}

// Twenty garbled reads may each end in success, refusal or an incomplete read, but never in no
// reply or a crash. At least one of them must fail.
TEST(SimulatedFaults, GarbledRepliesNeverCrashAndRarelyPass) {
    SimRig<BirchSimulator> s;
    s.sim->faults.garble = true;
    int failures = 0;
    for (int i = 0; i < 20; ++i) {
        BirchRecord r;
        const int rc = CBirchDevice(s.rig.Context()).ReadAll(r);
        EXPECT_TRUE(rc == kReadOk || rc == kReadRefused || rc == kReadIncomplete) << rc;
        failures += rc != kReadOk;
    }
    EXPECT_GT(failures, 0);
}

// A flat flow of 10 gpm with no swing or ripple, shown under units code 4, gives 10 × 3.785412, or
// "37.85" l/min.
TEST(SimulatedDisplay, BirchUnitsFourShowsLitresPerMinute) {
    SimRig<BirchSimulator> s;
    s.sim->flowMean = 10.0;
    s.sim->flowSwing = 0;
    s.sim->flowRipple = 0;
    s.sim->unitsCode = 4;
    CBirchDevice birch(s.rig.Context());
    BirchRecord r;
    ASSERT_EQ(birch.ReadAll(r), kReadOk);
    const auto texts = MakeFlowDisplay(birch.RateUnits(), r.CurrentRate, r.UnitsCode, r.Version);
    EXPECT_EQ(texts.FlowRate, "37.85");
    EXPECT_EQ(texts.FlowRateUnits, "l/min");
    EXPECT_EQ(texts.Version, "2.05");
}

// A reverse flow of -3.5 is stored as 0 by the Birch's clamp on negative rates.
TEST(SimulatedDisplay, BirchReverseFlowShowsZero) {
    SimRig<BirchSimulator> s;
    s.sim->flowMean = -3.5;
    s.sim->flowSwing = 0;
    BirchRecord r;
    ASSERT_EQ(CBirchDevice(s.rig.Context()).ReadAll(r), kReadOk);
    EXPECT_EQ(r.CurrentRate, 0.0);
}

// Models are looked up by name. An unknown model or variant gives null, and a Birch comes with
// 1200 as its expected speed.
TEST(InstrumentFactory, MakesTheFlowMonitors) {
    EXPECT_NE(dynamic_cast<AlderSimulator*>(vantrel::sim::MakeInstrument("alder").get()), nullptr);
    EXPECT_NE(dynamic_cast<BirchSimulator*>(vantrel::sim::MakeInstrument("birch").get()), nullptr);
    EXPECT_EQ(vantrel::sim::MakeInstrument("nosuch"), nullptr);
    EXPECT_EQ(vantrel::sim::MakeInstrument("birch", "no-such-variant"), nullptr);
    const auto models = vantrel::sim::InstrumentModels();
    EXPECT_NE(std::find(models.begin(), models.end(), "alder"), models.end());
    EXPECT_NE(std::find(models.begin(), models.end(), "birch"), models.end());
    EXPECT_EQ(vantrel::sim::MakeInstrument("birch")->faults.expectedBaud, 1200);
}

}  // namespace
