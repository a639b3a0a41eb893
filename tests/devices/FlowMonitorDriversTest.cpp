// The Alder and Birch drivers against scripted replies: every key and its
// conversion, the input-type lines, the Birch's clamps and pulse-unit remap,
// the result codes, and the exact bytes and pacing of both writes.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "devices/CAlderDevice.h"
#include "devices/CBirchDevice.h"
#include "devices/FlowDisplay.h"
#include "devices/ReplyHelpers.h"
#include "sim/Instrument.h"
#include "tests/devices/DeviceTestSupport.h"

namespace {

using namespace std::chrono_literals;
using devtest::PortOnVirtualTime;
using devtest::ScriptedInstrument;

// Every Alder key; s line; k 12.56, o -2.5, h 100, l 0, n 4, f 10, i 1.
const std::string kAlderReply =
    "\r\nv1.07\r\nz=0012\r\ns\r\nk=8248F5C3\r\no=80A00000\r\nh=85480000\r\nl=00000000"
    "\r\nn=81000000\r\nf=82200000\r\ni=7F000000\r\nt=0001A2B3\r\n4n20=00002710\r\nu=0300\r\n";
// Every Birch key; p line; k 1, o 0, x 12.56, w 100, n 4, f 10, i 1, y -2.5.
const std::string kBirchReply =
    "\r\nv2.05\r\nz=0001\r\np\r\nk=7F000000\r\no=00000000\r\nx=8248F5C3\r\nw=85480000"
    "\r\nn=81000000\r\nf=82200000\r\ni=7F000000\r\nt=FFFFFFFF\r\ny=80A00000\r\nu=0400"
    "\r\nd=14000000\r\n";

// Each case builds a fresh rig, so bytes sent in one case never mix into another. The instrument
// member is declared before the port because the port is initialized from it. The reply is set
// only after both exist.
struct ScriptedRig {
    std::shared_ptr<ScriptedInstrument> instrument = std::make_shared<ScriptedInstrument>();
    PortOnVirtualTime rig{instrument};
    explicit ScriptedRig(std::string reply) { instrument->reply = std::move(reply); }
};

// Only the first match is replaced. A pattern that is not found fails the calling test, but the
// text is still returned unchanged so the test can carry on. For example, Replace(kAlderReply,
// "u=0300", "u=0000") changes only the units line.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A single "v\r" command brings back every key. The hex keys are read as whole numbers: z "0012"
// gives 0x12, t "0001A2B3" gives 0x1A2B3, and 4n20 "00002710" gives 10000. The units code comes
// from the leading byte, so "0300" gives 3.
TEST(AlderReadAll, FillsEveryFieldWithItsConversion) {
    ScriptedRig s(kAlderReply);
    AlderRecord r;
    ASSERT_EQ(CAlderDevice(s.rig.Context()).ReadAll(r), kReadOk);
    EXPECT_EQ(s.rig.sent, "v\r");
    EXPECT_EQ(r.ModelText, "Alder");
    EXPECT_EQ(r.Version, "1.07");
    EXPECT_EQ(r.ValueZ, 0x12);
    EXPECT_EQ(r.InputType, 's');
    // The device float is single precision, so the value is compared with 12.56f; the double 12.56
    // would not match.
    EXPECT_EQ(r.KFactor, 12.56f);
    EXPECT_EQ(r.Offset, -2.5);
    EXPECT_EQ(r.Rate20mA, 100.0);
    EXPECT_EQ(r.Rate4mA, 0.0);
    EXPECT_EQ(r.FilterCoefficient, 4.0);
    EXPECT_EQ(r.CurrentRate, 10.0);
    EXPECT_EQ(r.ValueI, 1.0);
    EXPECT_EQ(r.ValueT, 0x1A2B3);
    EXPECT_EQ(r.Value4n20, 10000.0);
    EXPECT_EQ(r.UnitsCode, 3);
}

TEST(BirchReadAll, FillsEveryFieldWithItsConversion) {
    ScriptedRig s(kBirchReply);
    BirchRecord r;
    ASSERT_EQ(CBirchDevice(s.rig.Context()).ReadAll(r), kReadOk);
    EXPECT_EQ(r.ModelText, "Birch");
    EXPECT_EQ(r.Version, "2.05");
    EXPECT_EQ(r.ValueZ, 1);
    EXPECT_EQ(r.InputType, 'p');
    EXPECT_EQ(r.KFactor, 1.0);
    EXPECT_EQ(r.Offset, 0.0);
    EXPECT_EQ(r.PulseVolume, 12.56f);
    EXPECT_EQ(r.PulseWidth, 100.0);
    EXPECT_EQ(r.ValueN, 4.0);
    EXPECT_EQ(r.CurrentRate, 10.0);
    EXPECT_EQ(r.ValueI, 1.0);
    // t is held as a signed 32-bit value, so "FFFFFFFF" reads as -1 rather than 4294967295.
    EXPECT_EQ(r.ValueT, -1);
    EXPECT_EQ(r.ValueY, -2.5);  // not clamped
    EXPECT_EQ(r.UnitsCode, 4);
    EXPECT_EQ(r.PulseUnitsCode, kPulseGallons);
}

// Each case swaps the reply's own type line for other lines. A sine line wins over a pulse line,
// and no type line gives '4'. The two models differ on one case: a stray CR before the CR LF still
// counts as sine for the Alder but not for the Birch. A line holding more than the single letter
// is never a type line.
TEST(FlowMonitorReadAll, InputTypeLinesSineFirstThenPulseElseFern) {
    struct Case {
        const char* what;
        std::string lines;  // replaces the reply's own input-type line
        char alder;
        char birch;
    } cases[] = {
        {"sine line", "\r\ns", 's', 's'},
        {"pulse line", "\r\np", 'p', 'p'},
        {"both lines: sine wins", "\r\np\r\ns", 's', 's'},
        {"neither line", "", '4', '4'},
        {"sine line ended by CR CR LF", "\r\ns\r", 's', '4'},
        {"s with more text is no type line", "\r\nsx\r\npx", '4', '4'},
    };
    for (const auto& c : cases) {
        // The CR LF appended to c.lines puts back the separator before the k line, so only the
        // type line changes. With empty lines the z line runs straight on into k.
        ScriptedRig alder(Replace(kAlderReply, "\r\ns\r\n", c.lines + "\r\n"));
        AlderRecord a;
        EXPECT_EQ(CAlderDevice(alder.rig.Context()).ReadAll(a), kReadOk) << c.what;
        EXPECT_EQ(a.InputType, c.alder) << c.what;
        ScriptedRig birch(Replace(kBirchReply, "\r\np\r\n", c.lines + "\r\n"));
        BirchRecord b;
        EXPECT_EQ(CBirchDevice(birch.rig.Context()).ReadAll(b), kReadOk) << c.what;
        EXPECT_EQ(b.InputType, c.birch) << c.what;
    }
}

// Negative f and i are stored as 0.0. The -0.0 case must also come out with a positive sign, which
// signbit checks. The leading byte of d is remapped: 0x0A to cubic meters, 0x14 to gallons, 0x1E
// to liters and 0x00 to cubic feet. The codes 0x10 and 0x30 are already final, and 0x05 passes
// through as 5.
TEST(BirchReadAll, ClampsNegativeRatesAndRemapsReportedPulseUnits) {
    struct Case {
        const char* f;
        const char* i;
        const char* d;
        double rate;
        double valueI;
        std::int32_t pulseUnits;
    } cases[] = {
        {"80E00000", "80A00000", "0A000000", 0.0, 0.0, kPulseCubicMeters},  // -3.5, -2.5
        {"82200000", "7F000000", "14000000", 10.0, 1.0, kPulseGallons},
        {"00800000", "00000000", "1E000000", 0.0, 0.0, kPulseLiters},  // -0.0 stays 0
        {"82200000", "7F000000", "00000000", 10.0, 1.0, kPulseCubicFeet},
        {"82200000", "7F000000", "10000000", 10.0, 1.0, kPulseCubicMeters},  // already 0x10
        {"82200000", "7F000000", "30000000", 10.0, 1.0, kPulseLiters},
        {"82200000", "7F000000", "05FFFFFF", 10.0, 1.0, 5},  // other codes unchanged
    };
    for (const auto& c : cases) {
        // Each case edits three lines of an otherwise complete reply, so the result depends only
        // on f, i and d.
        std::string reply = Replace(kBirchReply, "f=82200000", std::string("f=") + c.f);
        reply = Replace(reply, "i=7F000000", std::string("i=") + c.i);
        reply = Replace(reply, "d=14000000", std::string("d=") + c.d);
        ScriptedRig s(reply);
        BirchRecord r;
        ASSERT_EQ(CBirchDevice(s.rig.Context()).ReadAll(r), kReadOk) << c.d;
        EXPECT_EQ(r.CurrentRate, c.rate) << c.f;
        EXPECT_FALSE(std::signbit(r.CurrentRate)) << c.f;
        EXPECT_EQ(r.ValueI, c.valueI) << c.i;
        EXPECT_EQ(r.PulseUnitsCode, c.pulseUnits) << c.d;
    }
}

// Silence waits out the full 1500 ms of quiet on virtual time and stores nothing. A reply
// containing "invalid" is refused and also stores nothing.
TEST(FlowMonitorReadAll, ResultCodesForSilenceRefusalAndMissingKeys) {
    // Silence: code 2 after the full quiet time.
    {
        ScriptedRig s("");
        AlderRecord r;
        const auto t0 = s.rig.clock.now();
        EXPECT_EQ(CAlderDevice(s.rig.Context()).ReadAll(r), kReadNoReply);
        EXPECT_EQ(s.rig.clock.now() - t0, 1500ms);
        EXPECT_EQ(r.ModelText, "");
    }
    // "invalid" anywhere refuses even with every key present.
    {
        ScriptedRig s(kBirchReply + "invalid\r\n");
        BirchRecord r;
        EXPECT_EQ(CBirchDevice(s.rig.Context()).ReadAll(r), kReadRefused);
        EXPECT_EQ(r.Version, "");
    }
    // No port at all reads as no reply rather than a crash.
    {
        AlderRecord r;
        EXPECT_EQ(CAlderDevice(DriverContext{}).ReadAll(r), kReadNoReply);
        // With no port, a write returns 0, the same code as a write that went through.
        EXPECT_EQ(CAlderDevice(DriverContext{}).WriteParameters(r), 0);
    }
}

// Each key a read needs, left out, empty, or last and cut by silence.
TEST(FlowMonitorReadAll, AlderAndBirchKeysLeftOutEmptyOrCutBySilenceAreIncomplete) {
    // The keys both models need. The leading CR LF anchors each key at the start of a line, so
    // "\r\nv" matches the version line and not some v elsewhere in the text. key.substr(2) drops
    // the CR LF from the failure message.
    const char* shared[] = {
        "\r\nv", "\r\nz=", "\r\nk=", "\r\no=", "\r\nn=", "\r\nf=", "\r\ni=", "\r\nt=", "\r\nu="};
    std::vector<std::string> alder(std::begin(shared), std::end(shared));
    alder.insert(alder.end(), {"\r\nh=", "\r\nl=", "\r\n4n20="});
    std::vector<std::string> birch(std::begin(shared), std::end(shared));
    birch.insert(birch.end(), {"\r\nx=", "\r\nw=", "\r\ny=", "\r\nd="});
    for (const std::string& key : alder) {
        // LostKeyReplies gives three variants of each reply, and every one of them must read as
        // incomplete rather than as a bad value.
        const auto ways = devtest::LostKeyReplies(kAlderReply, key);
        ASSERT_EQ(ways.size(), 3u) << key;
        for (const auto& [way, reply] : ways) {
            ScriptedRig s(reply);
            AlderRecord r;
            EXPECT_EQ(CAlderDevice(s.rig.Context()).ReadAll(r), kReadIncomplete)
                << "Alder " << key.substr(2) << " " << way;
        }
    }
    for (const std::string& key : birch) {
        const auto ways = devtest::LostKeyReplies(kBirchReply, key);
        ASSERT_EQ(ways.size(), 3u) << key;
        for (const auto& [way, reply] : ways) {
            ScriptedRig s(reply);
            BirchRecord r;
            EXPECT_EQ(CBirchDevice(s.rig.Context()).ReadAll(r), kReadIncomplete)
                << "Birch " << key.substr(2) << " " << way;
        }
    }
}

// Fields are stored in reply order, and storing stops at the first missing key. Fields before it
// hold new values, and fields after it keep the -99 sentinels set before the read.
TEST(FlowMonitorReadAll, MissingKeyStopsWithEarlierFieldsKeptAndLaterOnesOld) {
    const double kOld = -99.0;
    // The Alder without its 4n20 line: everything up to t is new, u is old.
    {
        // Without 4n20, t is still stored, but 4n20 and the u line that follows keep their
        // sentinels.
        ScriptedRig s(Replace(kAlderReply, "\r\n4n20=00002710", ""));
        AlderRecord r;
        r.Value4n20 = kOld;
        r.UnitsCode = -99;
        EXPECT_EQ(CAlderDevice(s.rig.Context()).ReadAll(r), kReadIncomplete);
        EXPECT_EQ(r.ValueT, 0x1A2B3);
        EXPECT_EQ(r.Value4n20, kOld);
        EXPECT_EQ(r.UnitsCode, -99);
    }
    // The Birch needs no 4n20 line.
    {
        ScriptedRig s(kBirchReply);
        BirchRecord r;
        EXPECT_EQ(CBirchDevice(s.rig.Context()).ReadAll(r), kReadOk);
    }
    // The Birch without d: every other field stored first.
    {
        // d is the Birch's last key, so every other field, u included, is already stored when the
        // read fails.
        ScriptedRig s(Replace(kBirchReply, "\r\nd=14000000", ""));
        BirchRecord r;
        r.PulseUnitsCode = -99;
        EXPECT_EQ(CBirchDevice(s.rig.Context()).ReadAll(r), kReadIncomplete);
        EXPECT_EQ(r.UnitsCode, 4);
        EXPECT_EQ(r.PulseUnitsCode, -99);
    }
    // An empty z: the version is new, the input type is not looked at.
    {
        // The version comes before z and is stored. The type line after the empty z is never
        // reached, so InputType keeps 'x'.
        ScriptedRig s(Replace(kAlderReply, "z=0012", "z="));
        AlderRecord r;
        r.InputType = 'x';
        EXPECT_EQ(CAlderDevice(s.rig.Context()).ReadAll(r), kReadIncomplete);
        EXPECT_EQ(r.ModelText, "Alder");
        EXPECT_EQ(r.Version, "1.07");
        EXPECT_EQ(r.InputType, 'x');
    }
    // A reply cut before the last line's CR LF.
    {
        // Dropping the final CR LF leaves the u line unfinished, so the read is incomplete. 4n20,
        // the line before it, was already stored.
        ScriptedRig s(kAlderReply.substr(0, kAlderReply.size() - 2));
        AlderRecord r;
        EXPECT_EQ(CAlderDevice(s.rig.Context()).ReadAll(r), kReadIncomplete);
        EXPECT_EQ(r.Value4n20, 10000.0);
    }
}

// Commands go out in a fixed order: o, k, s, u, l, h, n, each ended by CR. Every numeric value is
// written as eight characters: -0.19600, 13.74283, 0.000000, and 123456789 cut to 12345678. The 69
// characters take 3450 ms, which is 50 ms per character.
TEST(AlderWriteParameters, SevenPacedCommandsInOrder) {
    ScriptedRig s("");
    AlderRecord r;
    r.Offset = -0.196;
    r.KFactor = 13.74283;
    r.InputType = 'u';
    r.UnitsCode = 8;
    r.Rate4mA = 0;
    r.Rate20mA = 123456789.0;
    r.FilterCoefficient = 4;
    const auto t0 = s.rig.clock.now();
    EXPECT_EQ(CAlderDevice(s.rig.Context()).WriteParameters(r), 0);
    EXPECT_EQ(s.rig.sent,
              "o=-0.19600\rk=13.74283\rs=0003\ru=0008\rl=0.000000\rh=12345678\rn=4.000000\r");
    EXPECT_EQ(s.rig.sent.size(), 69u);
    EXPECT_EQ(s.rig.clock.now() - t0, 3450ms);
}

// The Birch order is d, o, k, x, w, s, u, and cubic feet goes out as d=0000. The line holds 65
// characters, and 65 × 50 ms gives 3250 ms. w=5000.000 keeps the eight-character value width.
TEST(BirchWriteParameters, SevenPacedCommandsInOrder) {
    ScriptedRig s("");
    BirchRecord r;
    r.PulseUnitsCode = kPulseCubicFeet;
    r.Offset = 0;
    r.KFactor = 1;
    r.PulseVolume = 0.1;
    r.PulseWidth = 5000;
    r.InputType = 'p';
    r.UnitsCode = 4;
    const auto t0 = s.rig.clock.now();
    EXPECT_EQ(CBirchDevice(s.rig.Context()).WriteParameters(r), 0);
    EXPECT_EQ(s.rig.sent,
              "d=0000\ro=0.000000\rk=1.000000\rx=0.100000\rw=5000.000\rs=0000\ru=0004\r");
    EXPECT_EQ(s.rig.clock.now() - t0, 3250ms);
}

// The type codes are s to 1, p to 0, 4 to 2, and u to 3. A zero type also gives 3. Searching with
// the CR in front matches a whole command; s is never the first command, so a CR always comes
// before it.
TEST(WriteParameters, InputTypeCommands) {
    const std::pair<char, const char*> cases[] = {{'s', "s=0001\r"},
                                                  {'p', "s=0000\r"},
                                                  {'4', "s=0002\r"},
                                                  {'u', "s=0003\r"},
                                                  {0, "s=0003\r"}};
    for (const auto& [type, command] : cases) {
        ScriptedRig s("");
        BirchRecord r;
        r.InputType = type;
        CBirchDevice(s.rig.Context()).WriteParameters(r);
        EXPECT_NE(s.rig.sent.find(std::string("\r") + command), std::string::npos) << type;
    }
}

// The rate, given in gpm, is multiplied by the factor in row unitsCode-1 and shown with two
// decimals. For code 4, 10 × 3.785412 gives "37.85". For code 8, 1000 × 0.003785412 gives "3.79".
// Codes below 1 or above 8 use the gpm row. A tiny negative rate keeps its sign as "-0.00".
TEST(FlowDisplay, RateInTheChosenUnitWithItsName) {
    ScriptedRig s(kAlderReply);
    CAlderDevice alder(s.rig.Context());
    struct Case {
        std::int32_t unitsCode;
        double rate;
        const char* flowRate;
        const char* units;
    } cases[] = {
        {0, 10.0, "10.00", "gpm"},  // below 1 counts as 1
        {-5, 10.0, "10.00", "gpm"},
        {1, 10.0, "10.00", "gpm"},
        {2, 10.0, "600.00", "gph"},
        {4, 10.0, "37.85", "l/min"},
        {8, 1000.0, "3.79", "m3/min"},
        {9, 10.0, "10.00", "gpm"},  // beyond the table: gallons per minute as reported
        {0x7FFFFFFF, 10.0, "10.00", "gpm"},
        {1, -0.004, "-0.00", "gpm"},
    };
    for (const auto& c : cases) {
        const auto texts = MakeFlowDisplay(alder.RateUnits(), c.rate, c.unitsCode, "1.07");
        EXPECT_EQ(texts.FlowRate, c.flowRate) << c.unitsCode;
        EXPECT_EQ(texts.FlowRateUnits, c.units) << c.unitsCode;
        EXPECT_EQ(texts.Version, "1.07");
    }
    // 1e300 is printed in fixed notation: 301 integer digits plus ".00" make 304 characters, with
    // no scientific form and no cutting.
    EXPECT_EQ(MakeFlowDisplay(alder.RateUnits(), 1e300, 1, "").FlowRate.size(), 304u);
}

// A reported units code of 0 is stored as 0, and the display then falls back to gpm.
TEST(FlowDisplay, AlderUnitsZeroAndTenGallonsShowsTenGpm) {
    ScriptedRig s(Replace(kAlderReply, "u=0300", "u=0000"));
    CAlderDevice alder(s.rig.Context());
    AlderRecord r;
    ASSERT_EQ(alder.ReadAll(r), kReadOk);
    const auto texts = MakeFlowDisplay(alder.RateUnits(), r.CurrentRate, r.UnitsCode, r.Version);
    EXPECT_EQ(texts.FlowRate, "10.00");
    EXPECT_EQ(texts.FlowRateUnits, "gpm");
    EXPECT_EQ(texts.Version, "1.07");
}

// Both models share one eight-row table. The factors are compared exactly, so any rounding of a
// factor fails the test.
TEST(RateUnits, BothModelsHaveTheEightRowsInOrder) {
    const std::pair<const char*, double> rows[] = {{"gpm", 1.0},
                                                   {"gph", 60.0},
                                                   {"l/sec", 0.0630902},
                                                   {"l/min", 3.785412},
                                                   {"ft3/sec", 0.002228009},
                                                   {"ft3/min", 0.1336806},
                                                   {"m3/sec", 0.0000630902},
                                                   {"m3/min", 0.003785412}};
    for (const UnitsTable& table :
         {CAlderDevice(DriverContext{}).RateUnits(), CBirchDevice(DriverContext{}).RateUnits()}) {
        ASSERT_EQ(table.size(), 8u);
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].name, rows[i].first);
            EXPECT_EQ(table[i].factor, rows[i].second);
        }
    }
}

}  // namespace
