// The reply parsing and command composing every driver relies on, against
// the instruments' worked examples.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <vector>

#include "devices/FieldCodecs.h"
#include "devices/ReplyHelpers.h"
#include "tests/devices/DeviceTestSupport.h"

namespace {

using namespace std::chrono_literals;

TEST(ExtractReplyField, FindsValuesOnlyAtLineStartUpToCrLf) {
    const std::string v35(35, '7');
    const std::string v36(36, '7');
    struct Case {
        const char* what;
        std::string key;
        std::string reply;
        std::string expected;  // empty: returns 0
    } cases[] = {
        {"plain", "\r\nk=", "\r\nv1.07\r\nk=7F000000\r\nu=0100\r\n", "7F000000"},
        {"version key has no =", "\r\nv", "\r\nv1.07\r\nk=7F000000\r\n", "1.07"},
        {"first occurrence wins", "\r\nk=", "\r\nk=7F000000\r\nk=85480000\r\n", "7F000000"},
        {"key inside another line", "\r\nn=", "\r\n4n20=00001234\r\nf=00000000\r\n", ""},
        {"key without line start", "\r\nk=", "k=7F000000\r\n", ""},
        {"empty value", "\r\nk=", "\r\nk=\r\nu=0100\r\n", ""},
        {"unterminated last line", "\r\nu=", "\r\nk=7F000000\r\nu=0100", ""},
        {"CR alone does not end a value", "\r\nu=", "\r\nu=0100\r", ""},
        {"missing key", "\r\nd=", "\r\nk=7F000000\r\n", ""},
        {"35 characters fit", "\r\nv", "\r\nv" + v35 + "\r\n", v35},
        {"36 characters count as missing", "\r\nv", "\r\nv" + v36 + "\r\n", ""},
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(ExtractReplyField(c.key, c.reply, out), c.expected.size()) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(DecodeDeviceFloat, WorkedExamplesInBothLetterCases) {
    struct Case {
        const char* text;
        float expected;
    } cases[] = {
        {"7F000000", 1.0f},
        {"7f000000", 1.0f},
        {"80A00000", -2.5f},
        {"80a00000", -2.5f},
        {"85480000", 100.0f},
        {"00000000", 0.0f},
        {"8248F5C3", 12.56f},
        {"8248f5c3", 12.56f},
        // Characters that are not hex digits count as 0.
        {"7FZZ0000", 1.0f},
        {"7F00 \r\n", 1.0f},
        // A short value is never read past its end: missing digits are 0.
        {"7F", 1.0f},
        {"80", 2.0f},
        {"80A", -2.5f},
        {"", 0.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeDeviceFloat(c.text), c.expected) << c.text;
}

TEST(DecodeDeviceFloat, OnlyTheFirstEightCharactersCount) {
    EXPECT_EQ(DecodeDeviceFloat("7F000000FFFF"), 1.0f);
}

TEST(ParseRadix, UpperCasesSkipsNonDigitsAndWrapsToSigned) {
    struct Case {
        const char* text;
        int width;
        int base;
        std::int32_t expected;
    } cases[] = {
        {"00ff", 4, 16, 255},
        {"0G1F", 4, 16, 0x1F},  // G is no hex digit: skipped, no shift
        {"0G1F", 2, 16, 0},     // a skipped character still uses up width
        {"FFFFFFFF", 8, 16, -1},
        {"80000000", 8, 16, std::numeric_limits<std::int32_t>::min()},
        {"7fffffff", 8, 16, std::numeric_limits<std::int32_t>::max()},
        {"123456789ABC", 12, 16, 0x56789ABC},  // wraps, no overflow trap
        {"1F", 8, 16, 0x1F},                   // width beyond the text reads what exists
        {"1234", 2, 10, 12},
        {"1012", 4, 2, 5},  // 2 is no binary digit
        {"zz", 2, 36, 35 * 36 + 35},
        {"", 4, 16, 0},
        {"FF", 4, 1, 0},  // no such base
        {"FF", 4, 37, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseRadix(c.text, c.width, c.base), c.expected)
            << c.text << " width " << c.width << " base " << c.base;
}

TEST(ModelConversions, Hex4Hex8LowByteFirstAndFirstByte) {
    EXPECT_EQ(Hex4("0100"), 0x100);
    EXPECT_EQ(Hex4("01000000"), 0x100);  // only four digits
    EXPECT_EQ(Hex8("0001A2B3"), 0x1A2B3);
    EXPECT_EQ(Hex4LowByteFirst("0100"), 1);
    EXPECT_EQ(Hex4LowByteFirst("0001"), 256);
    EXPECT_EQ(Hex4LowByteFirst("0801"), 0x0108);
    EXPECT_EQ(Hex4LowByteFirst("0300"), 3);
    EXPECT_EQ(Hex4LowByteFirst("03"), 3);  // missing high byte counts as 0
    EXPECT_EQ(FirstByte("1E000000"), 30);
    EXPECT_EQ(FirstByte("10000000"), 16);
    EXPECT_EQ(FirstByte("FF000000"), 255);  // unsigned, not -1
    EXPECT_EQ(ParseHexLittleEndian("01020304"), 0x04030201);
    EXPECT_EQ(ParseHexLittleEndian("ffffffff"), -1);
    EXPECT_EQ(ParseHexLittleEndian("01"), 1);
    EXPECT_EQ(DecodeIeeeHex("3F800000"), 1.0f);
    EXPECT_EQ(DecodeIeeeHex("c0200000"), -2.5f);
    EXPECT_EQ(DecodeIeeeHex("42C8"), 100.0f);
}

TEST(SettingCommands, FloatsAreCutToTenCharactersThenCr) {
    struct Case {
        const char* key;
        double value;
        const char* expected;
    } cases[] = {
        {"k", 1.0, "k=1.000000\r"},
        {"h", 10000.0, "h=10000.00\r"},
        {"o", -0.196, "o=-0.19600\r"},
        {"k", 13.74283, "k=13.74283\r"},
        {"h", 123456789.0, "h=12345678\r"},
        {"h", 1e30, "h=10000000\r"},
        {"w", std::numeric_limits<double>::max(), "w=17976931\r"},
        {"l", -1e300, "l=-1000000\r"},
        {"n", 1e-9, "n=0.000000\r"},
        // Not a number the instrument can take: sent as 0.
        {"k", std::numeric_limits<double>::quiet_NaN(), "k=0.000000\r"},
        {"k", -std::numeric_limits<double>::infinity(), "k=0.000000\r"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatSetting(c.key, c.value), c.expected) << c.value;
}

TEST(SettingCommands, DecimalsThatDoNotFitAreRoundedNotCut) {
    struct Case {
        const char* key;
        double value;
        const char* expected;
    } cases[] = {
        {"o", -99999.94, "o=-99999.9\r"},
        {"o", -99999.96, "o=-100000.\r"},  // the carry takes the decimal's place
        {"o", -99999.9921875, "o=-100000.\r"},
        {"o", static_cast<double>(-2.751717f), "o=-2.75172\r"},
        {"x", 1234.56789, "x=1234.568\r"},
        {"h", 1234567.0, "h=1234567.\r"},  // the point stays where it has room
        {"h", 1234567.6, "h=1234568.\r"},
        {"h", 12345678.6, "h=12345679\r"},
        {"h", 99999999.7, "h=99999999\r"},  // nine digits would not fit
    };
    for (const auto& c : cases) EXPECT_EQ(FloatSetting(c.key, c.value), c.expected) << c.value;
    // The shorter and the fewer-decimal forms round the same way.
    EXPECT_EQ(ShortFixedSetting("u", static_cast<double>(0.7f)), "u=0.700\r");
    EXPECT_EQ(ShortFixedSetting("u", 1234.6), "u=1235.\r");
    EXPECT_EQ(ShortFixedSetting("u", 12.345), "u=12.35\r");
    EXPECT_EQ(CutFixedSetting("1", -123.45678, 4), "1=-123.457\r");
    EXPECT_EQ(CutFixedSetting("u", 0.5, 3), "u=0.500\r");
}

// An instrument keeps what it is sent in single precision, often a hair below
// the decimal text; read back and written again, the same text must go out.
TEST(SettingCommands, WritingBackWhatWasReadSendsTheSameText) {
    const auto kept = [](std::string_view key, const std::string& command) {
        double value = 0;
        std::from_chars(command.data() + key.size() + 1, command.data() + command.size() - 1,
                        value);
        return static_cast<double>(static_cast<float>(value));
    };
    const char* keys[] = {"o", "k", "h"};
    const double starts[] = {-99999.99, -12345.678, -2.751717, 0.7, 1234.5678, 99999.99, 1234567.5};
    for (const char* key : keys) {
        for (const double start : starts) {
            for (int step = 0; step < 200; ++step) {
                const double held = static_cast<float>(start + step * 0.0013);
                const std::string first = FloatSetting(key, held);
                const std::string second = FloatSetting(key, kept(key, first));
                ASSERT_EQ(second, first) << key << " held " << held;
            }
        }
    }
    for (int step = 0; step < 2000; ++step) {
        const double held = static_cast<float>(-99.9 + step * 0.0917);
        const std::string first = ShortFixedSetting("u", held);
        ASSERT_EQ(ShortFixedSetting("u", kept("u", first)), first) << "u held " << held;
    }
}

TEST(SettingCommands, ACutMayDropDecimalsButNeverIntegerDigits) {
    struct Case {
        const char* key;
        double value;
        bool kept;
    } cases[] = {
        {"k", 1.0, true},
        {"k", 13.74283, true},         // decimals rounded away only
        {"h", 12345678.0, true},       // "h=12345678": the point itself goes
        {"h", 123456789.0, false},     // would go out ten times smaller
        {"l", -1234567.0, true},
        {"l", -12345678.0, false},
        {"k", 1e308, false},
        {"k", std::numeric_limits<double>::quiet_NaN(), false},
        {"k", std::numeric_limits<double>::infinity(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(FixedSettingKeepsValue(c.key, c.value), c.kept) << c.value;
    // A shorter cut (seven characters, "u=" included) keeps five digits.
    EXPECT_TRUE(FixedSettingKeepsValue("u", 12345.5, 7));
    EXPECT_FALSE(FixedSettingKeepsValue("u", 123456.0, 7));
}

TEST(SettingCommands, FloatsKeepTheirDecimalPointInAnyLocale) {
    // The window runs in the user's locale; a decimal comma must never reach
    // the instrument.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const std::string k = FloatSetting("k", 2.5);
    const std::string o = FloatSetting("o", -0.196);
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(k, "k=2.500000\r");
    EXPECT_EQ(o, "o=-0.19600\r");
}

TEST(SettingCommands, IntegersInDecimalAndHexAreNotCut) {
    EXPECT_EQ(IntSetting("u", 1), "u=0001\r");
    EXPECT_EQ(IntSetting("u", 8), "u=0008\r");
    EXPECT_EQ(IntSetting("u", 123456), "u=123456\r");
    EXPECT_EQ(IntSetting("u", -1), "u=-0001\r");
    EXPECT_EQ(HexSetting("d", 0x20), "d=0020\r");
    EXPECT_EQ(HexSetting("d", 0), "d=0000\r");
    EXPECT_EQ(HexSetting("d", 0xABC), "d=0abc\r");
    EXPECT_EQ(HexSetting("d", -1), "d=ffffffff\r");
}

TEST(SendPaced, OneWritePerCharacterFiftyMillisecondsApart) {
    devtest::PortOnVirtualTime rig(std::make_shared<devtest::ScriptedInstrument>());
    std::vector<std::pair<std::string, vantrel::Duration>> writes;
    rig.port.SetTap([&](TapDirection direction, std::string_view bytes, vantrel::Duration at) {
        if (direction == TapDirection::Sent) writes.emplace_back(std::string(bytes), at);
    });
    const vantrel::Duration t0 = rig.clock.now();
    SendPaced(rig.port, "u=1\r");
    ASSERT_EQ(writes.size(), 4u);
    const char* expected[] = {"u", "=", "1", "\r"};
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].first, expected[i]);
        EXPECT_EQ(writes[i].second - t0, 50ms * static_cast<long>(i));
    }
    EXPECT_EQ(rig.clock.now() - t0, 200ms);  // no pause beyond the last character's
}

}  // namespace
