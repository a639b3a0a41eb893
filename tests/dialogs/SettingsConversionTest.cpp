// The Qt-free parts of the flow monitors' dialogs: reading numbers from
// fields, matching sensor rows, and the record <-> shown value conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "devices/FlowMonitorCommon.h"
#include "rules/AlderSettings.h"
#include "rules/BirchSettings.h"
#include "rules/NumberText.h"
#include "rules/SensorTables.h"

namespace {

// ReadNumberText reads the longest number prefix after leading whitespace and gives 0 when there
// is none. An exponent with no digits is dropped ("1e" gives 1). Overflow gives infinity and
// underflow gives 0.
TEST(ReadNumberText, ReadsLikeTheCLibrary) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},    {"-", 0},       {"12abc", 12}, {"  2.5", 2.5}, {"-0.125", -0.125},
        {"+3", 3},  {".5", 0.5},    {"1e3", 1000}, {"1e", 1},      {"abc", 0},
        {"--5", 0}, {"1.2.3", 1.2}, {"\t7", 7},    {"- 5", 0},     {"5-", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadNumberText(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(ReadNumberText("1e999")));
    EXPECT_EQ(ReadNumberText("1e-999"), 0.0);
    // Only the first 127 characters count.
    EXPECT_EQ(ReadNumberText(std::string(127, ' ') + "5"), 0.0);
    // Only the "5" of "58" falls within the first 127 characters.
    EXPECT_EQ(ReadNumberText(std::string(126, ' ') + "58"), 5.0);
}

// ParseNumberText accepts the whole text or nothing. Surrounding whitespace is allowed, and
// underflow to 0 is kept. Trailing junk, a bare sign or point, nan, inf, hex and overflow give
// nullopt.
TEST(ParseNumberText, TakesOnlyAWholeFiniteNumber) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"2.5", 2.5},
        {" -0.125 ", -0.125},
        {"+3", 3},
        {".5", 0.5},
        {"1.", 1},
        {"1e3", 1000},
        {"1e-999", 0},
        {"-0", 0},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"-.", std::nullopt},
        {"12abc", std::nullopt},
        {"1e", std::nullopt},
        {"--5", std::nullopt},
        {"+-5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"nan", std::nullopt},
        {"-inf", std::nullopt},
        {"infinity", std::nullopt},
        {"1e999", std::nullopt},
        {"0x10", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseNumberText(c.text), c.value) << c.text;
}

// Every value is compared against snprintf's "%0.*f" at 0, 4 and 6 decimals, including -0.0, 1e20
// and a value below the last shown digit.
TEST(FormatFixed, MatchesPrintf) {
    for (double v : {0.0, -0.0, 2.5, -0.196, 999.89110, 1e20, 0.0000005, 7.5708235}) {
        for (int decimals : {0, 4, 6}) {
            char expected[128];
            std::snprintf(expected, sizeof expected, "%0.*f", decimals, v);
            EXPECT_EQ(FormatFixed(v, decimals), expected) << v;
        }
    }
}

// RelativeDifference is measured against the second argument and is 0 when that is 0.
// FirstMatchingRow gives the index of the first row within five percent, or nullopt when none is.
// The cases with offsets 99 and 1.0 still expect a row.
TEST(SensorRows, MatchWithinFivePercentWithZeroAndNegativeOffsetsMatchingAny) {
    EXPECT_NEAR(RelativeDifference(1.05, 1.0), 0.05, 1e-12);
    EXPECT_NEAR(RelativeDifference(0.95, 1.0), 0.05, 1e-12);
    EXPECT_EQ(RelativeDifference(1.0, 0.0), 0.0);
    EXPECT_EQ(RelativeDifference(0.0, 0.0), 0.0);
    struct Case {
        double k;
        double offset;
        std::optional<std::size_t> row;
    } cases[] = {
        {8.309, 0.227, 8},      {2.809, 0.276, 0},     {1.0, 0.0, std::nullopt},
        {1.697, 99, 6},         {2.604, 0.25, 3},      {0.350899, 1.0, 14},  // negative offset
        {13.74283, 0.23707, 9}, {1.06526, 0.0892, 21},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstMatchingRow(TeeRows(), c.k, c.offset), c.row) << c.k;
    // The sizes pin the table lengths, so an added or removed row shows up here as well as in the
    // row indices above.
    EXPECT_EQ(TeeRows().size(), 22u);
    EXPECT_EQ(FernRows().size(), 10u);
    EXPECT_EQ(FirstMatchingRow(FernRows(), 0.6266, 0.0314), 7u);
}

// Units row 3 is l/min and stores as UnitsCode 4. Rate20mA is held in gallons per minute, and
// 999.8911 gpm is shown as 3784.9998 l/min.
TEST(AlderSettings, RangeShownInTheChosenUnitAndStoredInGallonsPerMinute) {
    const UnitsTable units = FlowMonitorRateUnits();
    AlderRecord record;
    record.KFactor = 1.5;
    record.Offset = -0.25;
    record.UnitsCode = 4;
    record.Rate4mA = 0;
    record.Rate20mA = 999.8911;
    record.FilterCoefficient = 24.9;
    const AlderShown shown = ShowAlderRecord(record, units);
    EXPECT_EQ(shown.kFactor, "1.500000");
    EXPECT_EQ(shown.offset, "-0.250000");
    EXPECT_EQ(shown.unitsRow, 3u);
    EXPECT_EQ(shown.unitsName, "l/min");
    // 3785 would go back as 999.8912.
    EXPECT_EQ(shown.rate20mA, "3784.9998");
    // A filter coefficient that is not a whole row leaves filterRow empty; 24 maps to row 24.
    EXPECT_FALSE(shown.filterRow) << "24.9 is no row: shown as held, never as row 24";
    record.FilterCoefficient = 24;
    EXPECT_EQ(ShowAlderRecord(record, units).filterRow, 24);

    // CheckAlderEntries returns empty when the entries are acceptable. Storing converts 3785 l/min
    // back to about 999.8911 gpm, maps row 3 to UnitsCode 4, and stores filter row 5 as 5.
    AlderEntries entries{
        .kFactor = 2, .offset = 0, .rate4mA = 0, .rate20mA = 3785, .unitsRow = 3, .filterRow = 5};
    EXPECT_FALSE(CheckAlderEntries(entries));
    StoreAlderEntries(entries, units, record);
    EXPECT_NEAR(record.Rate20mA, 999.89110, 1e-4);
    EXPECT_EQ(record.UnitsCode, 4);
    EXPECT_EQ(record.FilterCoefficient, 5);

    // Out of range values (25, -1, 100) and NaN get no row, and the record check names the filter.
    for (double filter : {25.0, -1.0, 100.0, std::nan("")}) {
        record.FilterCoefficient = filter;
        EXPECT_FALSE(ShowAlderRecord(record, units).filterRow) << filter;
        EXPECT_EQ(CheckAlderRecord(record, units), kNoFilterMessage) << filter;
    }
    record.FilterCoefficient = 3;
    record.Rate4mA = 10;
    // In single precision these compare equal to the 4 mA value of 10 and are accepted; 9.99 is
    // below it and is refused.
    record.Rate20mA = 9.9999999;  // the same in single precision
    EXPECT_FALSE(CheckAlderRecord(record, units));
    record.Rate20mA = 9.99;
    EXPECT_EQ(CheckAlderRecord(record, units), kAnalogRangeMessage);
}

// Pairs of rate rows share one pulse unit, whose code sits in the high hex digit; row 8 is past
// the table.
TEST(BirchSettings, PulseUnitFollowsTheUnitsRow) {
    struct Case {
        std::size_t row;
        std::int32_t code;
        const char* text;
    } cases[] = {{0, 0x20, "Gallons"},      {1, 0x20, "Gallons"},     {2, 0x30, "Liters"},
                 {3, 0x30, "Liters"},       {4, 0x00, "Cubic Feet"},  {5, 0x00, "Cubic Feet"},
                 {6, 0x10, "Cubic Meters"}, {7, 0x10, "Cubic Meters"}};
    for (const auto& c : cases) {
        const auto unit = PulseUnitOfUnitsRow(c.row);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->code, c.code);
        EXPECT_EQ(unit->text, c.text);
    }
    EXPECT_FALSE(PulseUnitOfUnitsRow(8));

    // The code's other digits survive a change; no row changes nothing but the digit.
    const PulseUnitsChange toLiters = ChangePulseUnits(3, 0x25, "Gallons", 2.0);
    EXPECT_EQ(toLiters.pulseUnitsCode, 0x35);
    EXPECT_EQ(FormatFixed(toLiters.pulseVolume, 6), "7.570824");
    const PulseUnitsChange none = ChangePulseUnits(std::nullopt, 0x35, "Liters", 7.5);
    EXPECT_EQ(none.pulseUnitsCode, 0x05);
    EXPECT_EQ(none.pulseUnit, "Liters");
    EXPECT_EQ(none.pulseVolume, 7.5);

    BirchRecord record;
    // Row 5 gives UnitsCode 6 and pulse code 0x00. The volume is scaled by 0.1336806, and pulse
    // width row 99 stores 5000.
    StoreBirchEntries(
        {.kFactor = 1, .offset = 0, .pulseVolume = 2, .unitsRow = 5, .pulseWidthRow = 99}, record);
    EXPECT_EQ(record.UnitsCode, 6);
    EXPECT_EQ(record.PulseUnitsCode, 0x00);
    EXPECT_DOUBLE_EQ(record.PulseVolume, 2 * 0.1336806);
    EXPECT_EQ(record.PulseWidth, 5000);
    EXPECT_FALSE(CheckBirchRecord(record, FlowMonitorRateUnits()));
    record.PulseWidth = 75;  // not a list value
    // A stored width that is not on the list is reported with kNoPulseWidthMessage.
    EXPECT_EQ(CheckBirchRecord(record, FlowMonitorRateUnits()), kNoPulseWidthMessage);
}

}  // namespace
