#pragma once
// The live trend's data: the numbers each successful poll shows on the page
// (flow rate, totals, energy rate, temperatures, frequency), in the page's
// units, kept whole for export; and the min/max reduction that draws a day
// of points as one column per pixel without losing a spike.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "models/PollOutcome.h"

struct TrendSample {
    std::string id;    // the page element that shows it
    std::string unit;  // as the page shows it beside the value; may be empty
    double value = 0;
};

// The text a reader sees of a page write: markup without its tags and with
// its spaces and degree signs, the blanks around it trimmed.
std::string VisibleText(const PageWrite& write);

// The numeric values a poll shows; none for a failed poll.
std::vector<TrendSample> TrendSamples(const PollOutcome& outcome);

class TrendData {
public:
    // One value per poll, NaN for a poll that did not show it. A value
    // shown in another unit is another series, so no line joins gallons
    // to litres.
    struct Series {
        std::string id;
        std::string unit;
        std::vector<double> values;
        std::string Name() const { return unit.empty() ? id : id + " (" + unit + ")"; }
    };

    // At least a day of one-second polls is kept; past that the oldest hour
    // goes at once, so the memory stays bounded however long it records.
    static constexpr std::size_t kDayOfPoints = 86'400;
    static constexpr std::size_t kMostPoints = kDayOfPoints + 3'600;

    // Adds one poll at `seconds`; false, adding nothing, for a failed poll
    // or one that shows no number.
    bool AddPoll(double seconds, const PollOutcome& outcome);
    void Clear();

    std::size_t Size() const { return times_.size(); }
    const std::vector<double>& Times() const { return times_; }
    const std::vector<Series>& AllSeries() const { return series_; }

    // One line per poll: its time as `timeText` writes it, the seconds from
    // the first poll, then each series (empty where a poll lacked it).
    std::string Csv(const std::function<std::string(double)>& timeText) const;

private:
    std::vector<double> times_;
    std::vector<Series> series_;
};

struct ColumnRange {
    double min = 0;
    double max = 0;
    bool any = false;  // false: no value falls in the column
};

// Min and max of the values whose times fall in each of `columns` equal
// slices of [t0, t1]; NaN values are skipped. `times` ascend.
std::vector<ColumnRange> DecimateMinMax(std::span<const double> times,
                                        std::span<const double> values, double t0, double t1,
                                        int columns);
