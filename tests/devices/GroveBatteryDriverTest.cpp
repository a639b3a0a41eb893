// The Grove Battery driver against scripted replies and its simulator: the
// two reads and where each ends, decimal values, the rows and widths in both
// forms an instrument reports them, the seven "$" commands with their cuts,
// codes and pauses, and a whole exchange at the real 300 bit/s.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devices/CGroveBatteryDevice.h"
#include "devices/GroveCodecs.h"
#include "devices/ReplyHelpers.h"
#include "sim/ScriptedInstrument.h"
#include "sim/models/GroveBatterySimulator.h"
#include "tests/devices/DeviceTestSupport.h"

namespace {

using namespace std::chrono_literals;
using devtest::PortOnVirtualTime;
using vantrel::sim::GroveBatterySimulator;
using vantrel::sim::ScriptedInstrument;

const std::string kStatusReply = "\r\nv1.02\r\nf=12.5\r\nt=3400\r\nm=2\r\ng=3\r\n>\r\n";
const std::string kParameterReply =
    "\r\nv1.02\r\nk=2.5\r\no=-0.25\r\n#=3\r\nm=1\r\ng=12\r\nd=2\r\nw=250\r\nx=120\r\nc=1\r\n>\r\n";

// Only the first occurrence of from is replaced. A missing from fails the running test through
// EXPECT_NE, and the text comes back unchanged, so a mistyped case shows as a failure instead of
// passing by accident.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A ScriptedInstrument on a virtual-time port, with the line's transmission time off (false). The
// constructor scripts "$~" to be answered with the status text and "$v" with the parameter text.
struct ScriptedBattery {
    std::shared_ptr<ScriptedInstrument> instrument = std::make_shared<ScriptedInstrument>();
    PortOnVirtualTime rig{instrument, false, Model::GroveBattery};
    ScriptedBattery(const std::string& status, const std::string& parameters) {
        instrument->expect("$~", status);
        instrument->expect("$v", parameters);
    }
    // A fresh driver is built on every call, so nothing carries over between reads except what the
    // record and the rig hold.
    int Read(GroveBatteryRecord& r, int mode) {
        return CGroveBatteryDevice(rig.Context()).ReadAll(r, mode);
    }
};

// The status reply ends in a ">" prompt. Finishing in under a second of virtual time shows the
// read stops at that prompt and does not wait for the line to go quiet.
TEST(GroveBatteryReadAll, StatusReadEndsAtThePrompt) {
    ScriptedBattery s(kStatusReply, kParameterReply);
    GroveBatteryRecord r;
    const auto start = s.rig.clock.now();
    ASSERT_EQ(s.Read(r, kGroveBatteryStatusRead), kReadOk);
    EXPECT_LT(s.rig.clock.now() - start, 1s) << "no wait for quiet after the prompt";
    EXPECT_EQ(s.rig.sent, "$~\r\n");
    EXPECT_EQ(r.ModelText, "Grove Battery");
    EXPECT_EQ(r.Version, "1.02");
    EXPECT_DOUBLE_EQ(r.CurrentRate, 12.5);
    EXPECT_EQ(r.Total, 3400);
    // The unit tables come from a driver built on a default DriverContext, so looking up a row
    // needs no port. Row 2 is "l/min" among the rate units and row 3 is "liters" among the totals.
    const CGroveBatteryDevice device{DriverContext{}};
    EXPECT_EQ(RowName(device.RateUnits(), r.RateUnitRow), "l/min");
    EXPECT_EQ(RowName(device.TotalUnits(), r.TotalUnitRow), "liters");
}

// The parameter reply also ends in ">", yet at least 3500 ms of virtual time must pass: this read
// waits for quiet rather than stopping at the prompt.
TEST(GroveBatteryReadAll, ParameterReadWaitsForQuietAndTakesEveryKey) {
    ScriptedBattery s(kStatusReply, kParameterReply);
    GroveBatteryRecord r;
    const auto start = s.rig.clock.now();
    ASSERT_EQ(s.Read(r, kGroveBatteryParameterRead), kReadOk);
    EXPECT_GE(s.rig.clock.now() - start, 3500ms);
    EXPECT_EQ(s.rig.sent, "$v\r\n");
    EXPECT_DOUBLE_EQ(r.KFactor, 2.5);
    EXPECT_DOUBLE_EQ(r.Offset, -0.25);
    EXPECT_EQ(r.RateUnitRow, 1);
    EXPECT_EQ(r.TotalUnitRow, 12);
    EXPECT_EQ(r.DisplayMode, 2);
    EXPECT_EQ(r.PulseWidth, 250);
    EXPECT_EQ(r.PulseVolume, 120u);
    EXPECT_DOUBLE_EQ(r.ValueC, 1.0);
}

TEST(GroveBatteryReadAll, ResultCodes) {
    {
        // Removing "\r\nc=1" drops the last key. The result is kReadIncomplete, but x=120 still
        // reaches PulseVolume, so earlier keys are kept.
        ScriptedBattery s(kStatusReply, Replace(kParameterReply, "\r\nc=1", ""));
        GroveBatteryRecord r;
        EXPECT_EQ(s.Read(r, kGroveBatteryParameterRead), kReadIncomplete);
        EXPECT_EQ(r.PulseVolume, 120u) << "fields before the missing key are filled";
    }
    {
        ScriptedBattery s(Replace(kStatusReply, "\r\nt=3400", ""), kParameterReply);
        GroveBatteryRecord r;
        EXPECT_EQ(s.Read(r, kGroveBatteryStatusRead), kReadIncomplete);
    }
    {
        // A reply holding none of the expected keys gives kReadRefused, not kReadIncomplete.
        ScriptedBattery s("\r\ninvalid\r\n>\r\n", kParameterReply);
        GroveBatteryRecord r;
        EXPECT_EQ(s.Read(r, kGroveBatteryStatusRead), kReadRefused);
    }
    {
        // A silent simulator gives kReadNoReply, which is distinct from both a refused and an
        // incomplete reply.
        auto sim = std::make_shared<GroveBatterySimulator>();
        sim->faults.silent = true;
        PortOnVirtualTime rig(sim, false, Model::GroveBattery);
        GroveBatteryRecord r;
        EXPECT_EQ(CGroveBatteryDevice(rig.Context()).ReadAll(r, kGroveBatteryStatusRead),
                  kReadNoReply);
    }
}

// Each case swaps one value in the parameter reply. g may arrive as a hex digit (c gives 12, a
// gives 10, d gives 13) or as decimal (9). w may arrive as a width code (0 gives 50, 1 gives 100,
// 2 gives 250) or as the width itself (100, 250).
TEST(GroveBatteryReadAll, RowsAndWidthsReadInEitherReportedForm) {
    struct Case {
        const char* from;
        const char* to;
        std::int32_t row;
        std::int32_t width;
    };
    const Case cases[] = {
        {"g=12", "g=c", 12, 250},  {"g=12", "g=a", 10, 250},    {"g=12", "g=d", 13, 250},
        {"g=12", "g=9", 9, 250},   {"w=250", "w=0", 12, 50},    {"w=250", "w=1", 12, 100},
        {"w=250", "w=2", 12, 250}, {"w=250", "w=100", 12, 100},
    };
    for (const Case& c : cases) {
        ScriptedBattery s(kStatusReply, Replace(kParameterReply, c.from, c.to));
        GroveBatteryRecord r;
        ASSERT_EQ(s.Read(r, kGroveBatteryParameterRead), kReadOk) << c.to;
        EXPECT_EQ(r.TotalUnitRow, c.row) << c.to;
        EXPECT_EQ(r.PulseWidth, c.width) << c.to;
    }
}

// The settings both write tests send: a K factor with more digits than the wire keeps, a negative
// offset, total row 12 and width 250.
GroveBatteryRecord Settings() {
    GroveBatteryRecord r;
    r.DisplayMode = 1;
    r.TotalUnitRow = 12;
    r.RateUnitRow = 2;
    r.KFactor = 12.3456789;
    r.Offset = -0.5;
    r.PulseVolume = 400;
    r.PulseWidth = 250;
    return r;
}

// The expected bytes show the cuts. 12.3456789 is truncated to "12.34567" rather than rounded;
// -0.5 goes as "-0.50000" and 400 as "400.0000", each eight characters. Row 12 goes as hex "c" and
// width 250 as code "2". Commands end in CRLF.
TEST(GroveBatteryWriteParameters, SevenCommandsWithTheirCutsCodesAndPauses) {
    auto sim = std::make_shared<GroveBatterySimulator>();
    PortOnVirtualTime rig(sim, false, Model::GroveBattery);
    const auto start = rig.clock.now();
    CGroveBatteryDevice(rig.Context()).WriteParameters(Settings());
    EXPECT_EQ(rig.sent,
              "$d=1\r\n$g=c\r\n$m=2\r\n$k=12.34567\r\n$o=-0.50000\r\n$x=400.0000\r\n$w=2\r\n");
    // 50 ms per character, 2200 ms after each command, 1000 ms after K and
    // after the offset: about 21 s.
    EXPECT_EQ(rig.clock.now() - start,
              50ms * static_cast<long>(rig.sent.size()) + 2200ms * 7 + 2000ms);
    // The simulator stores what the commands set: row 12 from "g=c" and width code 2 from "w=2".
    EXPECT_EQ(sim->totalUnitRow, 12);
    EXPECT_EQ(sim->pulseWidthCode, 2);
    EXPECT_DOUBLE_EQ(sim->pulseVolume, 400.0);
}

// Only 50, 100 and 250 have width codes. For 75 and 3, command returns an empty string, so no "$w"
// line is sent and the instrument keeps its own width.
TEST(GroveBatteryWriteParameters, WidthCodes) {
    for (const auto& [width, command] :
         {std::pair{50, "$w=0\r\n"}, std::pair{100, "$w=1\r\n"}, std::pair{250, "$w=2\r\n"},
          std::pair{75, ""}, std::pair{3, ""}}) {
        GroveBatteryRecord r = Settings();
        r.PulseWidth = width;
        EXPECT_EQ(kBatteryPulseWidthSetting.command("w", FieldValue(r.PulseWidth)), command);
    }
}

TEST(GroveBatteryCodecs, RefuseWhatTheWireFormWouldChange) {
    struct Case {
        const FieldCodec* codec;
        const char* key;
        FieldValue value;
        bool refused;
    };
    // For x, a negative value, a value near the 32-bit limit, nine integer digits and a fraction
    // are all refused, while 99999999 and 0 are accepted. For k and o, each accepted value is
    // eight characters long with its sign and each refused one is nine.
    const Case cases[] = {
        {&kBatteryPulseVolumeSetting, "x", FieldValue(-5.0), true},
        {&kBatteryPulseVolumeSetting, "x", FieldValue(4294967291.0), true},
        {&kBatteryPulseVolumeSetting, "x", FieldValue(100000000.0), true},
        {&kBatteryPulseVolumeSetting, "x", FieldValue(2.5), true},
        {&kBatteryPulseVolumeSetting, "x", FieldValue(99999999.0), false},
        {&kBatteryPulseVolumeSetting, "x", FieldValue(0.0), false},
        {&kBatteryFixedPointSetting, "k", FieldValue(12345678.0), false},
        {&kBatteryFixedPointSetting, "k", FieldValue(123456789.0), true},
        {&kBatteryFixedPointSetting, "o", FieldValue(-1234567.0), false},
        {&kBatteryFixedPointSetting, "o", FieldValue(-12345678.0), true},
        // A width with no code is the instrument's own, kept by not writing
        // it (WidthCodes); a typed one is refused by the setting's rows.
        {&kBatteryPulseWidthSetting, "w", FieldValue(std::int32_t{75}), false},
        {&kBatteryPulseWidthSetting, "w", FieldValue(std::int32_t{100}), false},
        {&kBatteryHexRowSetting, "g", FieldValue(std::int32_t{-1}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.codec->refusal(c.key, c.value).has_value(), c.refused)
            << c.key << " " << FieldValueText(c.value);
    // The largest accepted volume goes out with no decimals, still eight characters, where 400
    // gets "400.0000".
    EXPECT_EQ(kBatteryPulseVolumeSetting.command("x", FieldValue(99999999.0)), "$x=99999999\r\n");
}

TEST(GroveBatteryWriteParameters, AtTheRealBitRateEveryCommandArrivesWhole) {
    // With the line's transmission time on, each character takes 33 ms; the
    // instrument must still receive every command as sent.
    auto sim = std::make_shared<GroveBatterySimulator>();
    // The true argument turns on the line's transmission time.
    PortOnVirtualTime rig(sim, true, Model::GroveBattery);
    CGroveBatteryDevice device(rig.Context());
    device.WriteParameters(Settings());
    // The write, the clear and the reads share one driver. The K factor reads back as 12.34567
    // because that is all the wire form carried.
    device.ClearTotals();
    GroveBatteryRecord back;
    ASSERT_EQ(device.ReadAll(back, kGroveBatteryParameterRead), kReadOk);
    EXPECT_EQ(back.DisplayMode, 1);
    EXPECT_EQ(back.TotalUnitRow, 12);
    EXPECT_EQ(back.RateUnitRow, 2);
    EXPECT_NEAR(back.KFactor, 12.34567, 1e-9);
    EXPECT_DOUBLE_EQ(back.Offset, -0.5);
    EXPECT_EQ(back.PulseVolume, 400u);
    EXPECT_EQ(back.PulseWidth, 250);
    GroveBatteryRecord status;
    ASSERT_EQ(device.ReadAll(status, kGroveBatteryStatusRead), kReadOk);
    // A zero total shows ClearTotals reached the instrument after the seven writes.
    EXPECT_EQ(status.Total, 0);
    // No character was lost on the line, even with every command paced at the real bit rate.
    EXPECT_EQ(rig.line()->lostOutput(), 0u);
}

// The simulator reports g as the digits written and w as its code. The driver still yields row 12,
// and width 50 from code 0, using ReadAll's default mode.
TEST(GroveBatterySimulator, RowReportedAsWrittenStillReadsAsTheRow) {
    auto sim = std::make_shared<GroveBatterySimulator>();
    sim->rowReportedAsWritten = true;
    sim->widthReportedAsCode = true;
    sim->totalUnitRow = 12;
    sim->pulseWidthCode = 0;
    PortOnVirtualTime rig(sim, false, Model::GroveBattery);
    GroveBatteryRecord r;
    ASSERT_EQ(CGroveBatteryDevice(rig.Context()).ReadAll(r), kReadOk);
    EXPECT_EQ(r.TotalUnitRow, 12);
    EXPECT_EQ(r.PulseWidth, 50);
}

}  // namespace
