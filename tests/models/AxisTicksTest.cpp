// The trend's axes are labelled at round numbers: value ticks at 1, 2 or 5
// times a power of ten covering the data, time ticks at whole seconds,
// minutes or hours of the local clock by the span shown.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "models/AxisTicks.h"

namespace {

// Every tick is formatted with the axis's one decimals count, so labels within an axis line up:
// 44.0 and 44.5, never 44 and 44.5.
std::vector<std::string> ValueLabels(const ValueAxis& axis) {
    std::vector<std::string> labels;
    for (int i = 0; i < axis.ticks.count; ++i)
        labels.push_back(ValueTickLabel(axis.ticks.At(i), axis.decimals));
    return labels;
}

// The label form follows the step: the cases show steps of 1, 15 and 30 seconds labelled with
// seconds, and steps of 60 seconds or more labelled hours:minutes.
std::vector<std::string> TimeLabels(const AxisTicks& ticks) {
    std::vector<std::string> labels;
    for (int i = 0; i < ticks.count; ++i) labels.push_back(TimeTickLabel(ticks.At(i), ticks.step));
    return labels;
}

using Labels = std::vector<std::string>;

// Worked case: data from 43.7005 to 46.1095 allowing 8 ticks gets step 0.5, from 43.5 to 46.5 (7
// ticks); allowing only 5, the step grows to 1, giving 43 to 47. Min equal to max is widened by a
// step either side, so even 0..0 gets a three-tick axis.
TEST(AxisTicks, ValueAxesAreLabelledAtRoundNumbersCoveringTheData) {
    const struct {
        double min, max;
        int maxTicks;
        Labels labels;
    } kCases[] = {
        // A flow rate drifting by a few tenths around 44.
        {43.7005, 46.1095, 8, {"43.5", "44.0", "44.5", "45.0", "45.5", "46.0", "46.5"}},
        {43.7005, 46.1095, 5, {"43", "44", "45", "46", "47"}},
        {44.02, 44.93, 5, {"44.0", "44.5", "45.0"}},
        {0, 100, 6, {"0", "20", "40", "60", "80", "100"}},
        {0, 1, 11, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}},
        {-3.2, 2.7, 7, {"-4", "-2", "0", "2", "4"}},
        {-0.04, 0.03, 5, {"-0.04", "-0.02", "0.00", "0.02", "0.04"}},
        {1234567, 1290000, 5, {"1220000", "1240000", "1260000", "1280000", "1300000"}},
        {0.000123, 0.000189, 4, {"0.00010", "0.00015", "0.00020"}},
        // One value: a range around it.
        {12.5, 12.5, 5, {"11.5", "12.0", "12.5", "13.0", "13.5"}},
        {0, 0, 5, {"-0.5", "0.0", "0.5"}},
    };
    for (const auto& c : kCases) {
        // Each axis must keep within maxTicks and reach outward to cover the data: low at or below
        // min, high at or above max.
        const ValueAxis axis = RoundValueAxis(c.min, c.max, c.maxTicks);
        const std::string where = std::to_string(c.min) + ".." + std::to_string(c.max);
        EXPECT_EQ(ValueLabels(axis), c.labels) << where;
        EXPECT_LE(axis.ticks.count, c.maxTicks) << where;
        EXPECT_LE(axis.low, c.min) << where;
        EXPECT_GE(axis.high, c.max) << where;
        // The step is 1, 2 or 5 times a power of ten.
        const double mantissa =
            axis.ticks.step / std::pow(10, std::floor(std::log10(axis.ticks.step)));
        EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                    std::abs(mantissa - 5) < 1e-9)
            << where << ": step " << axis.ticks.step;
    }
}

TEST(AxisTicks, TimeAxesAreLabelledAtWholeSecondsMinutesOrHours) {
    constexpr double kAt1400 = 14 * 3600.0;  // 14:00:00 on the local clock
    const struct {
        double first, last;
        int maxTicks;
        double step;
        Labels labels;
    } kCases[] = {
        {kAt1400 + 3.4,
         kAt1400 + 8.9,
         6,
         1,
         {"14:00:04", "14:00:05", "14:00:06", "14:00:07", "14:00:08"}},
        {kAt1400 + 0.5, kAt1400 + 58, 4, 15, {"14:00:15", "14:00:30", "14:00:45"}},
        {kAt1400 - 100, kAt1400 + 200, 6, 60, {"13:59", "14:00", "14:01", "14:02", "14:03"}},
        {kAt1400 + 17, kAt1400 + 3590, 3, 900, {"14:15", "14:30", "14:45"}},
        {kAt1400 - 7200.5, kAt1400 + 14000, 4, 7200, {"12:00", "14:00", "16:00"}},
        {kAt1400, kAt1400 + 2 * 86400, 4, 43200, {"00:00", "12:00", "00:00", "12:00"}},
        // Past midnight the clock starts again.
        {86400 * 3 - 40, 86400 * 3 + 20, 2, 30, {"23:59:30", "00:00:00"}},
    };
    for (const auto& c : kCases) {
        // Unlike value axes, time ticks stay inside first..last. For example 3.4 to 8.9 seconds
        // past 14:00 gives ticks at 4 through 8, and 0.5 to 58 seconds with at most 4 ticks gives
        // step 15 and three ticks.
        const AxisTicks ticks = RoundTimeTicks(c.first, c.last, c.maxTicks);
        const std::string where = std::to_string(c.first) + ".." + std::to_string(c.last);
        EXPECT_EQ(ticks.step, c.step) << where;
        EXPECT_EQ(TimeLabels(ticks), c.labels) << where;
        EXPECT_LE(ticks.count, c.maxTicks) << where;
        // The end checks apply only when at least one tick was produced, since At(count - 1) needs
        // one.
        if (ticks.count > 0) {
            EXPECT_GE(ticks.At(0), c.first) << where;
            EXPECT_LE(ticks.At(ticks.count - 1), c.last) << where;
        }
    }
}

}  // namespace
