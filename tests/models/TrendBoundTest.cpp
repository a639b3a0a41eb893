// The live trend left recording for days: it keeps at least the last day of
// one-second polls and never more than an hour beyond that, every series
// the same length as the times.
#include <gtest/gtest.h>

#include "models/TrendData.h"

namespace {

PollOutcome Rate(double value) {
    PollOutcome outcome;
    outcome.writes = {{"FlowRate", PageWrite::Kind::Text, std::to_string(value)},
                      {"FlowRateUnits", PageWrite::Kind::Text, "gpm"}};
    return outcome;
}

TEST(TrendBound, KeepsTheLastDayAndNeverMoreThanAnHourBeyondIt) {
    TrendData trend;
    const std::size_t polls = 2 * TrendData::kDayOfPoints + 5'000;
    std::size_t most = 0;
    for (std::size_t second = 0; second < polls; ++second) {
        ASSERT_TRUE(trend.AddPoll(static_cast<double>(second), Rate(static_cast<double>(second))));
        most = std::max(most, trend.Size());
        if (second + 1 >= TrendData::kDayOfPoints) {
            ASSERT_GE(trend.Size(), TrendData::kDayOfPoints);
        }
    }
    EXPECT_EQ(most, TrendData::kMostPoints);
    EXPECT_LE(TrendData::kMostPoints - TrendData::kDayOfPoints, 3'600u);
    // The newest polls are the ones kept, in order, with their values.
    ASSERT_EQ(trend.AllSeries().size(), 1u);
    const auto& values = trend.AllSeries()[0].values;
    ASSERT_EQ(values.size(), trend.Size());
    EXPECT_EQ(trend.Times().back(), static_cast<double>(polls - 1));
    EXPECT_EQ(trend.Times().front(), static_cast<double>(polls - trend.Size()));
    EXPECT_EQ(values.front(), trend.Times().front());
    EXPECT_EQ(values.back(), trend.Times().back());
}

TEST(TrendBound, ASeriesThatAppearsLateStaysAsLongAsTheTimes) {
    TrendData trend;
    for (std::size_t second = 0; second < TrendData::kMostPoints + 10; ++second) {
        PollOutcome outcome = Rate(1.0);
        if (second >= 100)
            outcome.writes.push_back({"Temperature1", PageWrite::Kind::Text, "20.5"});
        trend.AddPoll(static_cast<double>(second), outcome);
    }
    ASSERT_EQ(trend.AllSeries().size(), 2u);
    for (const auto& series : trend.AllSeries()) EXPECT_EQ(series.values.size(), trend.Size());
    // The oldest went when the bound was passed; nine polls came since.
    EXPECT_EQ(trend.Size(), TrendData::kDayOfPoints + 9);
}

}  // namespace
