// The live trend's data: which numbers of a poll it keeps, the CSV it
// exports, and the min/max reduction that must never drop an extreme.
#include <gtest/gtest.h>

#include <cmath>

#include "models/ModelBinding.h"
#include "models/TrendData.h"
#include "sim/Instrument.h"
#include "sim/testing/SimulatedPort.h"

namespace {

using vantrel::testing::SimulatedPort;

// A result of 0 means the poll succeeded; a test passes a nonzero result to model a failed poll.
PollOutcome Shown(std::vector<PageWrite> writes, int result = 0) {
    PollOutcome outcome;
    outcome.result = result;
    outcome.writes = std::move(writes);
    return outcome;
}

// From one poll's page writes, only numeric measurements become samples; tags, firmware text,
// direction images and method text do not.
TEST(TrendData, KeepsTheMeasurementsAPollShowsWithTheirUnits) {
    const PollOutcome outcome = Shown({
        {"FlowRate", PageWrite::Kind::Text, "12.50"},
        {"FlowRateUnits", PageWrite::Kind::Text, "gpm"},
        {"FlowTotalA", PageWrite::Kind::Text, "1234"},
        {"FlowTotalUnitsA", PageWrite::Kind::Markup, "<b>gal</b>"},
        {"Temperature1", PageWrite::Kind::Markup, "<font color=blue>71.3&nbsp;</font>"},
        {"Temperature2", PageWrite::Kind::Markup, "140.00 &#176; F"},
        {"ValueTitle", PageWrite::Kind::Text, "VolumeTotal"},
        {"ValueUnits", PageWrite::Kind::Text, "Gallons"},
        {"ValueScaler", PageWrite::Kind::Text, "4193.14"},
        {"Tag", PageWrite::Kind::Text, "3 way valve"},
        {"vertext", PageWrite::Kind::Text, "2.05"},
        {"DirectionIndicator", PageWrite::Kind::Markup, "<img src=\"arrow.png\">"},
        {"CalculationMethod", PageWrite::Kind::Text, "T1<T2"},
    });
    // Five samples are expected: FlowRate, FlowTotalA, both temperatures, and VolumeTotal, which
    // is built from ValueTitle, ValueUnits and ValueScaler.
    const auto samples = TrendSamples(outcome);
    ASSERT_EQ(samples.size(), 5u);
    EXPECT_EQ(samples[0].id, "FlowRate");
    EXPECT_EQ(samples[0].unit, "gpm");
    EXPECT_EQ(samples[0].value, 12.5);
    // Markup is stripped of its tags, so <b>gal</b> gives the unit gal.
    EXPECT_EQ(samples[1].unit, "gal");
    EXPECT_EQ(samples[2].id, "Temperature1");
    EXPECT_EQ(samples[2].value, 71.3);
    EXPECT_EQ(samples[3].value, 140.0);
    // The character reference &#176; becomes the degree sign, and the number before it becomes the
    // value.
    EXPECT_EQ(samples[3].unit, "\u00b0 F");
    EXPECT_EQ(samples[4].id, "VolumeTotal");
    EXPECT_EQ(samples[4].unit, "Gallons");
    EXPECT_EQ(samples[4].value, 4193.14);

    // A poll that failed gives no samples, even though its writes are unchanged.
    PollOutcome failed = outcome;
    failed.result = 2;
    EXPECT_TRUE(TrendSamples(failed).empty());
}

TEST(TrendData, EveryModelsPollGivesTheTrendAValue) {
    for (const ModelBinding& binding : ModelBindings()) {
        ASSERT_FALSE(binding.variants.empty());
        const ModelVariant& variant = binding.variants.front();
        SCOPED_TRACE(std::string(InfoOf(binding.model).name));
        SimulatedPort sim(binding.model, MakeSimulator(binding, variant));
        TrendData data;
        // AddPoll returns true only when it stores a point, which needs at least one sample.
        EXPECT_TRUE(data.AddPoll(1.0, binding.poll(sim.Context(), variant)));
        EXPECT_EQ(data.Size(), 1u);
        EXPECT_FALSE(data.AllSeries().empty());
    }
}

TEST(TrendData, OnePointPerSuccessfulPollAndNoneForAFailure) {
    TrendData data;
    EXPECT_TRUE(data.AddPoll(10, Shown({{"FlowRate", PageWrite::Kind::Text, "1.5"}})));
    // A failed poll adds nothing, and neither does a poll whose writes give no numeric sample.
    EXPECT_FALSE(data.AddPoll(20, Shown({{"FlowRate", PageWrite::Kind::Text, "9"}}, 2)));
    EXPECT_FALSE(data.AddPoll(25, Shown({{"vertext", PageWrite::Kind::Text, "2.05"}})));
    // Another unit is another series; a series the first poll lacked is
    // empty there.
    EXPECT_TRUE(data.AddPoll(30, Shown({{"FlowRate", PageWrite::Kind::Text, "2"},
                                        {"FlowRateUnits", PageWrite::Kind::Text, "l/min"}})));
    // Polls at 10 and 30 stored points; the polls at 20 and 25 left no row.
    ASSERT_EQ(data.Size(), 2u);
    ASSERT_EQ(data.AllSeries().size(), 2u);
    // Seconds are counted from the first point, so 30 - 10 gives 20. A series without a unit is
    // named by its id alone, and a point that lacks a series leaves its cell empty.
    EXPECT_EQ(data.Csv([](double t) { return "t" + std::to_string(static_cast<int>(t)); }),
              "Time,Seconds,FlowRate,FlowRate (l/min)\n"
              "t10,0,1.5,\n"
              "t30,20,,2\n");
}

// The series name contains a comma and quotes, so its cell is quoted and each inner quote is
// doubled.
TEST(TrendData, CsvQuotesNamesThatNeedIt) {
    TrendData data;
    data.AddPoll(0, Shown({{"FlowRate", PageWrite::Kind::Text, "1"},
                           {"FlowRateUnits", PageWrite::Kind::Text, "m3/h, \"std\""}}));
    EXPECT_EQ(data.Csv([](double) { return std::string("now"); }),
              "Time,Seconds,\"FlowRate (m3/h, \"\"std\"\")\"\nnow,0,1\n");
}

// Reducing 86400 points to 800 columns of about 108 points each must keep the single-point spike
// and dip.
TEST(TrendDecimation, EachColumnKeepsItsMinimumAndMaximum) {
    // A day at one point a second, a one-second spike and dip among them.
    std::vector<double> times(86400);
    std::vector<double> values(86400);
    for (std::size_t i = 0; i < times.size(); ++i) {
        times[i] = static_cast<double>(i);
        values[i] = std::sin(static_cast<double>(i) / 500.0);
    }
    values[40001] = 50.0;
    values[70000] = -50.0;
    // A NaN sample must neither become an extreme nor leave its column empty.
    values[100] = std::nan("");
    const int columns = 800;
    // One min/max range is returned for each column across the time span from 0 to 86399.
    const auto ranges = DecimateMinMax(times, values, 0, 86399, columns);
    ASSERT_EQ(ranges.size(), static_cast<std::size_t>(columns));
    double top = -1e9;
    double bottom = 1e9;
    for (const auto& r : ranges) {
        // At this density every column holds points.
        ASSERT_TRUE(r.any);
        top = std::max(top, r.max);
        bottom = std::min(bottom, r.min);
    }
    EXPECT_EQ(top, 50.0);
    EXPECT_EQ(bottom, -50.0);
    // The spike lands in the column of its time.
    EXPECT_EQ(ranges[static_cast<std::size_t>(40001.0 / (86399.0 / columns))].max, 50.0);

    // A view narrower than the data: only its points count; columns with
    // none are marked empty.
    const auto zoomed = DecimateMinMax(times, values, 40000, 40010, 100);
    // Eleven points, at times 40000 to 40010, spread over 100 columns, each in a column of its
    // own.
    int filled = 0;
    double zoomedTop = -1e9;
    for (const auto& r : zoomed) {
        filled += r.any;
        if (r.any) zoomedTop = std::max(zoomedTop, r.max);
    }
    EXPECT_EQ(filled, 11);
    EXPECT_EQ(zoomedTop, 50.0);
    // A span whose start equals its end gives an empty first column.
    EXPECT_TRUE(DecimateMinMax(times, values, 5, 5, 10)[0].any == false);
}

}  // namespace
