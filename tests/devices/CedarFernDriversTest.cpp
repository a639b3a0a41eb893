// The Cedar and Fern drivers against scripted replies: every key and its
// conversion, the result codes, the Cedar's short queries and status words,
// the units rows chosen by factor, and the exact bytes and pacing of both
// writes.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "devices/CCedarDevice.h"
#include "devices/CFernDevice.h"
#include "devices/ReplyHelpers.h"
#include "sim/models/DeviceFloat.h"
#include "sim/testing/ReplyTable.h"
#include "tests/devices/DeviceTestSupport.h"

namespace {

using namespace std::chrono_literals;
using devtest::PortOnVirtualTime;
using vantrel::sim::EncodeDeviceFloat;

using Lines = std::vector<std::pair<std::string, std::string>>;

std::string Reply(const Lines& lines, const std::string& leaveOut = "") {
    std::string reply;
    for (const auto& [key, value] : lines)
        if (key != leaveOut) reply += "\r\n" + key + value;
    return reply + "\r\n";
}

std::string F(float value) {
    return EncodeDeviceFloat(value);
}

const Lines kCedarLines = {
    {"v", "3.12"},      {"z=", "0012"},       {"s", ""},
    {"k=", F(12.5f)},   {"o=", F(-0.25f)},    {"n=", F(1.0f)},
    {"f=", F(42.5f)},   {"i=", F(3.0f)},      {"t=", "0001A2B3"},
    {"u=", "0300"},     {"m=", F(3.785412f)}, {"e=", F(120.0f)},
    {"g=", F(110.5f)},  {"j=", F(5.0f)},      {"d=", F(10.0f)},
    {"p=", "02000000"}, {"q=", "01000000"},   {"$=", "2C010000"},
    {"#=", "0A000000"}, {"%=", "05000000"},   {"&=", "0B00FFFF"},
};

const Lines kFernLines = {
    {"v", "1.40"},    {"z=", "0003"},    {"k=", F(0.6266f)}, {"o=", F(0.0314f)}, {"m=", F(60.0f)},
    {"i=", F(2.0f)},  {"n=", F(10.0f)},  {"f=", F(123.25f)}, {"h=", F(500.0f)},  {"l=", F(-20.0f)},
    {"4ma=", "0333"}, {"20ma=", "0FFF"}, {"t=", "00000010"},
};

struct Rig {
    std::shared_ptr<vantrel::testing::ReplyTable> instrument =
        std::make_shared<vantrel::testing::ReplyTable>();
    PortOnVirtualTime rig;
    explicit Rig(Model model) : rig(instrument, false, model) {}
};

TEST(CedarReadAll, FillsEveryFieldWithItsConversion) {
    Rig s(Model::Cedar);
    s.instrument->replies["v"] = Reply(kCedarLines);
    CedarRecord r;
    ASSERT_EQ(CCedarDevice(s.rig.Context()).ReadAll(r), kReadOk);
    EXPECT_EQ(s.rig.sent, "v\r");
    EXPECT_EQ(r.ModelText, "Cedar");
    EXPECT_EQ(r.Version, "3.12");
    EXPECT_EQ(r.ValueZ, 0x12);
    EXPECT_EQ(r.InputType, 's');
    EXPECT_EQ(r.KFactor, 12.5);
    EXPECT_EQ(r.Offset, -0.25);
    EXPECT_EQ(r.ValueN, 1.0);
    EXPECT_EQ(r.CurrentRate, 42.5);
    EXPECT_EQ(r.ValueI, 3.0);
    EXPECT_EQ(r.ValueT, 0x1A2B3);
    EXPECT_EQ(r.UnitsCode, 3);
    EXPECT_EQ(r.RateFactor, 3.785412f);
    EXPECT_EQ(r.HighSetPoint, 120.0);
    EXPECT_EQ(r.HighReleasePoint, 110.5);
    EXPECT_EQ(r.LowSetPoint, 5.0);
    EXPECT_EQ(r.LowReleasePoint, 10.0);
    // Modes: the first pair only; delays: the first four digits, low byte first.
    EXPECT_EQ(r.HighAlarmMode, 2);
    EXPECT_EQ(r.LowAlarmMode, 1);
    EXPECT_EQ(r.HighSetDelay, 300);
    EXPECT_EQ(r.HighReleaseDelay, 10);
    EXPECT_EQ(r.LowSetDelay, 5);
    EXPECT_EQ(r.LowReleaseDelay, 11);
}

TEST(CedarReadAll, ResultCodesAndTheQuietTimeOfItsRead) {
    struct Case {
        const char* name;
        std::string reply;
        int expected;
    };
    const Case cases[] = {
        {"silent", "", kReadNoReply},
        {"invalid", "\r\ninvalid\r\n", kReadRefused},
        {"bad length with every key", Reply(kCedarLines) + "bad length\r\n", kReadRefused},
        {"no sensor-type line is the Fern sensor", Reply(kCedarLines, "s"), kReadOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig s(Model::Cedar);
        if (!c.reply.empty()) s.instrument->replies["v"] = c.reply;
        CedarRecord r;
        const auto t0 = s.rig.clock.now();
        EXPECT_EQ(CCedarDevice(s.rig.Context()).ReadAll(r), c.expected);
        if (c.reply.empty()) {
            EXPECT_EQ(s.rig.clock.now() - t0, 500ms);
        }
    }
}

TEST(CedarReadAll, EachMissingKeyStopsTheReadWithEarlierFieldsStored) {
    for (std::size_t i = 0; i < kCedarLines.size(); ++i) {
        const std::string& key = kCedarLines[i].first;
        if (key == "s") continue;  // the type line is optional
        SCOPED_TRACE(key);
        Rig s(Model::Cedar);
        s.instrument->replies["v"] = Reply(kCedarLines, key);
        CedarRecord r;
        r.LowReleaseDelay = -7;
        r.LowSetDelay = -7;
        EXPECT_EQ(CCedarDevice(s.rig.Context()).ReadAll(r), kReadIncomplete);
        if (key == "&=") {
            EXPECT_EQ(r.LowSetDelay, 5) << "every other field was stored";
            EXPECT_EQ(r.LowReleaseDelay, -7);
        }
    }
}

// Each key a full read needs, lost three ways: its line left out, its value
// ended at once by a line end, and its line last in a reply that ends on
// silence (no line end after the value). Every way is incomplete.
template <class Device, class Record>
void ExpectEveryKeyRequired(Model model, const Lines& lines, const std::string& optionalKey) {
    for (const auto& line : lines) {
        const std::string& key = line.first;
        if (key == optionalKey) continue;
        const auto ways = devtest::LostKeyReplies(Reply(lines), "\r\n" + key);
        ASSERT_EQ(ways.size(), 3u) << key;
        for (const auto& [way, reply] : ways) {
            SCOPED_TRACE(key + " " + way);
            Rig s(model);
            s.instrument->replies["v"] = reply;
            Record r;
            EXPECT_EQ(Device(s.rig.Context()).ReadAll(r), kReadIncomplete);
        }
    }
}

TEST(FlowMonitorReadAll, CedarAndFernKeysLeftOutEmptyOrCutBySilenceAreIncomplete) {
    {
        SCOPED_TRACE("Cedar");
        ExpectEveryKeyRequired<CCedarDevice, CedarRecord>(Model::Cedar, kCedarLines, "s");
    }
    {
        SCOPED_TRACE("Fern");
        ExpectEveryKeyRequired<CFernDevice, FernRecord>(Model::Fern, kFernLines, "");
    }
}

TEST(CedarQueries, WordsAndRatesAfterTheirKeyAnywhereInTheReply) {
    struct Case {
        const char* name;
        char key;
        std::string reply;
        int expected;
        std::uint32_t word;
    };
    const Case cases[] = {
        {"high word", 'h', "\r\nh=0A00FF01\r\n", kReadOk, 0x0A00FF01u},
        {"low word, key not at a line start", 'l', "xl=00000000\r\n", kReadOk, 0},
        {"word cut short", 'h', "\r\nh=0A00\r\n", kReadNoReply, 0},
        // A read that ends on silence returns what came: no line end to
        // reject, so only the count of digits tells a cut word.
        {"word cut by silence", 'h', "\r\nh=0A00", kReadNoReply, 0},
        {"seven digits then silence", 'l', "\r\nl=0A00FF0", kReadNoReply, 0},
        {"eight digits then silence", 'h', "\r\nh=0A00FF01", kReadOk, 0x0A00FF01u},
        {"key then silence", 'l', "\r\nl=", kReadNoReply, 0},
        {"word with a non-digit", 'l', "\r\nl=0A0 FF01\r\n", kReadNoReply, 0},
        {"wrong key", 'h', "\r\nl=0A00FF01\r\n", kReadNoReply, 0},
        {"silent", 'l', "", kReadNoReply, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig s(Model::Cedar);
        if (!c.reply.empty()) s.instrument->replies[std::string(1, c.key)] = c.reply;
        CCedarDevice device(s.rig.Context());
        std::uint32_t word = 0xDEADBEEF;
        const int rc =
            c.key == 'h' ? device.ReadHighAlarmStatus(word) : device.ReadLowAlarmStatus(word);
        EXPECT_EQ(rc, c.expected);
        EXPECT_EQ(s.rig.sent, std::string(1, c.key) + "\r");
        if (rc == kReadOk) {
            EXPECT_EQ(word, c.word);
        }
    }
}

TEST(CedarQueries, FlowRateIsADeviceFloat) {
    Rig s(Model::Cedar);
    s.instrument->replies["f"] = "\r\nf=" + F(-12.5f) + "\r\n";
    double rate = 0;
    ASSERT_EQ(CCedarDevice(s.rig.Context()).ReadFlowRate(rate), kReadOk);
    EXPECT_EQ(rate, -12.5);
    EXPECT_EQ(s.rig.sent, "f\r");
    s.instrument->replies["f"] = "\r\nf=8220\r\n";
    EXPECT_EQ(CCedarDevice(s.rig.Context()).ReadFlowRate(rate), kReadNoReply);
    s.instrument->replies["f"] = "\r\nf=8220";  // cut by silence
    EXPECT_EQ(CCedarDevice(s.rig.Context()).ReadFlowRate(rate), kReadNoReply);
    s.instrument->replies["f"] = "\r\nf=" + F(3.5f);  // whole, then silence
    ASSERT_EQ(CCedarDevice(s.rig.Context()).ReadFlowRate(rate), kReadOk);
    EXPECT_EQ(rate, 3.5);
}

TEST(CedarAlarmStatus, StatusWordParts) {
    struct Case {
        std::uint32_t word;
        bool activated;
        bool delayRunning;
        int ticks;
    };
    const Case cases[] = {
        {0x0A00FF01u, true, true, 10},
        {0x00000000u, false, false, 0},
        {0x2C010001u, false, true, 300},
        {0x0000FF00u, true, false, 0},
    };
    for (const Case& c : cases) {
        const CedarAlarmStatus status = CedarAlarmStatus::FromWord(c.word);
        EXPECT_EQ(status.activated, c.activated) << std::hex << c.word;
        EXPECT_EQ(status.delayRunning, c.delayRunning) << std::hex << c.word;
        EXPECT_EQ(status.remainingTicks, c.ticks) << std::hex << c.word;
    }
    EXPECT_DOUBLE_EQ(CedarAlarmStatus::FromWord(0x0A00FF01u).RemainingSeconds(), 2.62144);
}

CedarRecord WrittenCedar() {
    CedarRecord r;
    r.Offset = -0.25;
    r.KFactor = 12.5;
    r.UnitsCode = 0;
    r.InputType = 'p';
    r.ValueN = 1.0;
    r.RateFactor = 3.785412;
    r.HighSetPoint = 120;
    r.HighReleasePoint = 110.5;
    r.LowSetPoint = 5;
    r.LowReleasePoint = 10;
    r.HighSetDelay = 300;
    r.HighReleaseDelay = 10;
    r.LowSetDelay = 5;
    r.LowReleaseDelay = 11;
    r.HighAlarmMode = 2;
    r.LowAlarmMode = 1;
    return r;
}

// Each threshold is the largest factor of its row: at it and just below it
// the row, just above it the next row up (l/hr above them all).
struct UnitsThreshold {
    double atMost;
    std::size_t row;
    std::size_t justAbove;
};

template <class Device, class Record>
void ExpectThresholds(std::span<const UnitsThreshold> thresholds) {
    Device device{DriverContext{}};
    for (const UnitsThreshold& t : thresholds) {
        const std::pair<double, std::size_t> probes[] = {
            {std::nextafter(t.atMost, 0.0), t.row},
            {t.atMost, t.row},
            {std::nextafter(t.atMost, 1e9), t.justAbove},
        };
        for (const auto& [factor, row] : probes) {
            Record r;
            r.RateFactor = factor;
            EXPECT_EQ(device.RateUnitsIndex(r), row) << std::setprecision(17) << factor;
        }
    }
}

TEST(CedarRateUnitsIndex, EachThresholdAtJustBelowAndJustAbove) {
    const UnitsThreshold thresholds[] = {
        {0.00006939922, 8, 5}, {0.0024508099, 5, 9}, {0.0041639532, 9, 2}, {0.06939922, 2, 6},
        {0.14704866, 6, 10},   {0.24983717, 10, 0},  {1.1, 0, 3},          {4.1639532, 3, 7},
        {8.8229163, 7, 1},     {66.0, 1, 4},
    };
    ExpectThresholds<CCedarDevice, CedarRecord>(thresholds);
}

TEST(CedarWriteParameters, SixteenPacedCommandsInOrder) {
    Rig s(Model::Cedar);
    const auto t0 = s.rig.clock.now();
    EXPECT_EQ(CCedarDevice(s.rig.Context()).WriteParameters(WrittenCedar()), 0);
    const std::string expected =
        "o=-0.25000\rk=12.50000\ru=0000\rs=0000\rn=1.000000\rm=3.785412\r"
        "e=120.0000\rg=110.5000\rj=5.000000\rd=10.00000\r"
        "$=0300\r#=0010\r%=0005\r&=0011\rp=0002\rq=0001\r";
    EXPECT_EQ(s.rig.sent, expected);
    EXPECT_EQ(expected.size(), 144u);
    EXPECT_EQ(s.rig.clock.now() - t0, 144 * 50ms);
}

TEST(CedarWriteParameters, TheTypeCommandByInputType) {
    const std::pair<char, std::string> cases[] = {
        {'4', "s=0002\r"}, {'p', "s=0000\r"}, {'s', "s=0001\r"},
        {'u', "s=0003\r"}, {'x', ""},         {0, ""},
    };
    for (const auto& [type, command] : cases) {
        Rig s(Model::Cedar);
        CedarRecord r = WrittenCedar();
        r.InputType = type;
        CCedarDevice(s.rig.Context()).WriteParameters(r);
        const std::string between = s.rig.sent.substr(s.rig.sent.find("u=0000\r") + 7);
        EXPECT_EQ(between.substr(0, between.find("n=")), command) << "type " << int(type);
    }
}

TEST(CedarRateUnitsIndex, RowsByFactorSmallestThresholdFirst) {
    const std::pair<double, std::size_t> cases[] = {
        {227.1247, 4},    {3.785412, 3},    {0.0, 8},       {1.0, 0},      {60.0, 1},
        {0.0630902, 2},   {0.002228009, 5}, {0.1336806, 6}, {8.020833, 7}, {0.0000630902, 8},
        {0.003785412, 9}, {0.2271247, 10},  {66.0, 1},      {66.01, 4},    {-1.0, 8},
    };
    CCedarDevice device{DriverContext{}};
    ASSERT_EQ(device.RateUnits().size(), 11u);
    for (const auto& [factor, row] : cases) {
        CedarRecord r;
        r.RateFactor = factor;
        EXPECT_EQ(device.RateUnitsIndex(r), row) << factor;
    }
    for (std::size_t row = 0; row < device.RateUnits().size(); ++row) {
        CedarRecord r;
        r.RateFactor = device.RateUnits()[row].factor;
        EXPECT_EQ(device.RateUnitsIndex(r), row) << "each row's own factor";
    }
}

TEST(FernReadAll, FillsEveryFieldWithItsConversion) {
    Rig s(Model::Fern);
    s.instrument->replies["v"] = Reply(kFernLines);
    FernRecord r;
    const auto t0 = s.rig.clock.now();
    ASSERT_EQ(CFernDevice(s.rig.Context()).ReadAll(r), kReadOk);
    EXPECT_GE(s.rig.clock.now() - t0, 1500ms) << "waits for 1.5 s of quiet";
    EXPECT_EQ(s.rig.sent, "v\r");
    EXPECT_EQ(r.ModelText, "model Fern");
    EXPECT_EQ(r.Version, "1.40");
    EXPECT_EQ(r.ValueZ, 3);
    EXPECT_EQ(r.KFactor, 0.6266f);
    EXPECT_EQ(r.Offset, 0.0314f);
    EXPECT_EQ(r.RateFactor, 60.0);
    EXPECT_EQ(r.ValueI, 2.0);
    EXPECT_EQ(r.FilterCoefficient, 10.0);
    EXPECT_EQ(r.CurrentRate, 123.25);
    EXPECT_EQ(r.Rate20mA, 500.0);
    EXPECT_EQ(r.Rate4mA, -20.0);
    EXPECT_EQ(r.Code4mA, 0x333);
    EXPECT_EQ(r.Code20mA, 0xFFF);
    EXPECT_EQ(r.ValueT, 0x10);
}

TEST(FernReadAll, ResultCodes) {
    struct Case {
        const char* name;
        std::string reply;
        int expected;
    };
    const Case cases[] = {
        {"silent", "", kReadNoReply},
        {"invalid", Reply(kFernLines) + "invalid\r\n", kReadRefused},
        {"no 20ma line", Reply(kFernLines, "20ma="), kReadIncomplete},
        {"no t line", Reply(kFernLines, "t="), kReadIncomplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig s(Model::Fern);
        if (!c.reply.empty()) s.instrument->replies["v"] = c.reply;
        FernRecord r;
        EXPECT_EQ(CFernDevice(s.rig.Context()).ReadAll(r), c.expected);
        if (std::string(c.name) == "no 20ma line") {
            EXPECT_EQ(r.Code4mA, 0x333) << "stored before the missing key";
            EXPECT_EQ(r.Code20mA, 0);
        }
    }
}

TEST(FernWriteParameters, SixFloatSettingsInOrder) {
    Rig s(Model::Fern);
    FernRecord r;
    r.Offset = 0.3496;
    r.KFactor = 0.413;
    r.Rate4mA = 0;
    r.Rate20mA = 10000;
    r.FilterCoefficient = 10;
    r.RateFactor = 3.785412;
    const auto t0 = s.rig.clock.now();
    EXPECT_EQ(CFernDevice(s.rig.Context()).WriteParameters(r), 0);
    const std::string expected =
        "o=0.349600\rk=0.413000\rl=0.000000\rh=10000.00\rn=10.00000\rm=3.785412\r";
    EXPECT_EQ(s.rig.sent, expected);
    EXPECT_EQ(s.rig.clock.now() - t0, 66 * 50ms);
}

TEST(FernRateUnitsIndex, FourRowsByFactor) {
    const std::pair<double, std::size_t> cases[] = {
        {60.0, 1}, {3.785412, 3}, {1.0, 0}, {0.0630902, 2}, {2.0, 3}, {0.0, 2}, {4.2, 1},
    };
    CFernDevice device{DriverContext{}};
    for (const auto& [factor, row] : cases) {
        FernRecord r;
        r.RateFactor = factor;
        EXPECT_EQ(device.RateUnitsIndex(r), row) << factor;
    }
    ASSERT_EQ(device.RateUnits().size(), 4u);
    EXPECT_EQ(device.RateUnits()[1].name, "gph");
}

TEST(FernRateUnitsIndex, EachThresholdAtJustBelowAndJustAbove) {
    const UnitsThreshold thresholds[] = {{0.06939922, 2, 0}, {1.1, 0, 3}, {4.1639532, 3, 1}};
    ExpectThresholds<CFernDevice, FernRecord>(thresholds);
}

}  // namespace
