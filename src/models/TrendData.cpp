/*
 * Turns what a poll wrote into a page into the text a reader sees and into numbers, and keeps
 * those numbers as one series per id and unit. VisibleText strips markup, NumberIn accepts only a
 * number followed by at most a short unit, and TrendSamples applies both to each measurement
 * write, taking its unit from a sibling "Units" element or else from after the number.
 * TrendData::AddPoll keeps every series the same length as times_ by padding with NaN, and trims
 * the oldest points. Csv and DecimateMinMax read that aligned data back out.
 */
#include "models/TrendData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Elements that show numbers which are not measurements.
bool IsMeasurement(std::string_view id) {
    // Any id containing "Units" anywhere is also excluded, besides these four.
    constexpr std::string_view kNot[] = {"vertext", "verlbtext", "DeviceCode", "N2Address"};
    for (std::string_view no : kNot)
        if (id == no) return false;
    return id.find("Units") == std::string_view::npos;
}

}  // namespace

std::string VisibleText(const PageWrite& write) {
    std::string text;
    if (write.kind == PageWrite::Kind::Markup) {
        constexpr std::string_view kSpace = "&nbsp;";
        constexpr std::string_view kDegree = "&#176;";
        const std::string_view markup = write.value;
        // Characters are dropped while inside a tag, and entities are recognised only outside one,
        // so "<b>72&#176;&nbsp;F</b>" becomes "72° F".
        bool inTag = false;
        for (std::size_t i = 0; i < markup.size(); ++i) {
            const char c = markup[i];
            if (c == '<') {
                inTag = true;
            } else if (c == '>') {
                inTag = false;
            } else if (!inTag && markup.substr(i, kSpace.size()) == kSpace) {
                text += ' ';
                // One less than the entity's length, because the loop's own increment steps past
                // its last character.
                i += kSpace.size() - 1;
            } else if (!inTag && markup.substr(i, kDegree.size()) == kDegree) {
                text += "\u00b0";
                i += kDegree.size() - 1;
            } else if (!inTag) {
                text += c;
            }
        }
    } else {
        text = write.value;
    }
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text that is all blanks, or empty, gives an empty string.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

namespace {

// A value, and the unit the same text shows after it ("140.00 ° F").
struct ShownNumber {
    double value;
    std::string unit;
};

std::optional<ShownNumber> NumberIn(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // No digits at the start, or an infinite or NaN result, means the text is not a value.
    if (end == text.c_str() || !std::isfinite(value)) return std::nullopt;
    std::string rest(end);
    const auto first = rest.find_first_not_of(' ');
    rest = first == std::string::npos ? std::string() : rest.substr(first);
    // A unit is one word ("gpm") or starts with a sign ("\u00b0 F", "%"); text
    // that merely starts with a number ("3 way valve") is not a value.
    constexpr std::size_t kLongestUnit = 12;
    // Examples: "140.00 ° F" leaves "° F", which has a space but starts with a non-alphanumeric
    // byte, so it is kept. "3 way valve" leaves "way valve", which is neither one word nor
    // sign-led, so it is refused. "12 34" leaves "34", which starts with a digit and is refused.
    const bool word = rest.find(' ') == std::string::npos;
    const bool sign = !rest.empty() && !std::isalnum(static_cast<unsigned char>(rest.front()));
    if (rest.size() > kLongestUnit || (!rest.empty() && !word && !sign) ||
        (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()))))
        return std::nullopt;
    return ShownNumber{value, rest};
}

// The page shows a value's unit in an element named after it: FlowRate and
// FlowRateUnits, FlowTotalA and FlowTotalUnitsA, TotalFlow and
// TotalFlowUnits.
std::string TextOf(const PollOutcome& outcome, const std::vector<std::string>& names) {
    // The first matching write in page order wins, whichever name it matches.
    for (const PageWrite& write : outcome.writes)
        for (const auto& name : names)
            if (write.id == name) return VisibleText(write);
    return {};
}

std::string UnitOf(const PollOutcome& outcome, const std::string& id) {
    // For "FlowTotalA" both "FlowTotalAUnits" and "FlowTotalUnitsA" are tried.
    std::vector<std::string> names{id + "Units"};
    if (!id.empty() && std::isupper(static_cast<unsigned char>(id.back())))
        names.push_back(id.substr(0, id.size() - 1) + "Units" + id.back());
    return TextOf(outcome, names);
}

void AppendCsvField(std::string& line, const std::string& text) {
    // A field holding a comma, quote or line break is quoted, with each quote doubled: a"b becomes
    // "a""b".
    if (text.find_first_of(",\"\n\r") == std::string::npos) {
        line += text;
        return;
    }
    line += '"';
    for (char c : text) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

std::string NumberText(double value) {
    char text[32];
    // Up to ten significant digits, without trailing zeros: 1234.5 prints as "1234.5".
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

}  // namespace

std::vector<TrendSample> TrendSamples(const PollOutcome& outcome) {
    std::vector<TrendSample> samples;
    if (outcome.Failed()) return samples;
    constexpr std::string_view kScaler = "Scaler";
    for (const PageWrite& write : outcome.writes) {
        if (!IsMeasurement(write.id)) continue;
        const auto shown = NumberIn(VisibleText(write));
        if (!shown) continue;
        TrendSample sample{write.id, UnitOf(outcome, write.id), shown->value};
        // A sibling unit element takes precedence over a unit that follows the number.
        if (sample.unit.empty()) sample.unit = shown->unit;
        // A page that shows one value of several kinds names it in a title
        // beside it (ValueTitle, ValueScaler, ValueUnits).
        if (std::string_view(write.id).ends_with(kScaler)) {
            const std::string base = write.id.substr(0, write.id.size() - kScaler.size());
            if (std::string title = TextOf(outcome, {base + "Title"}); !title.empty())
                sample.id = title;
            if (std::string unit = TextOf(outcome, {base + "Units"}); !unit.empty())
                sample.unit = unit;
        }
        samples.push_back(std::move(sample));
    }
    return samples;
}

bool TrendData::AddPoll(double seconds, const PollOutcome& outcome) {
    const auto samples = TrendSamples(outcome);
    if (samples.empty()) return false;
    const double nan = std::nan("");
    times_.push_back(seconds);
    // Every existing series first gets NaN for this poll, so each stays as long as times_ even
    // when this poll lacks it.
    for (auto& series : series_) series.values.push_back(nan);
    for (const TrendSample& sample : samples) {
        auto it = std::find_if(series_.begin(), series_.end(), [&](const Series& s) {
            return s.id == sample.id && s.unit == sample.unit;
        });
        if (it == series_.end()) {
            // A new series is backfilled with NaN for all earlier polls, including this one,
            // before its value is set.
            series_.push_back({sample.id, sample.unit, std::vector<double>(times_.size(), nan)});
            it = series_.end() - 1;
        }
        // If one poll holds two samples with the same id and unit, the later one overwrites the
        // earlier.
        it->values.back() = sample.value;
    }
    if (times_.size() > kMostPoints) {
        // The trim fires the first time the size exceeds 90000. At 90001 points, 3601 are dropped,
        // leaving exactly kDayOfPoints.
        const auto drop = static_cast<std::ptrdiff_t>(times_.size() - kDayOfPoints);
        times_.erase(times_.begin(), times_.begin() + drop);
        for (auto& series : series_)
            series.values.erase(series.values.begin(), series.values.begin() + drop);
    }
    return true;
}

void TrendData::Clear() {
    times_.clear();
    series_.clear();
}

std::string TrendData::Csv(const std::function<std::string(double)>& timeText) const {
    std::string out = "Time,Seconds";
    for (const auto& series : series_) {
        out += ',';
        AppendCsvField(out, series.Name());
    }
    out += '\n';
    for (std::size_t row = 0; row < times_.size(); ++row) {
        AppendCsvField(out, timeText(times_[row]));
        // Seconds count from the oldest kept poll, so they shift once a trim has run.
        out += ',' + NumberText(times_[row] - times_.front());
        for (const auto& series : series_) {
            out += ',';
            if (!std::isnan(series.values[row])) out += NumberText(series.values[row]);
        }
        out += '\n';
    }
    return out;
}

std::vector<ColumnRange> DecimateMinMax(std::span<const double> times,
                                        std::span<const double> values, double t0, double t1,
                                        int columns) {
    // The vector is sized before the early return, so a bad range still gives `columns` empty
    // ranges.
    std::vector<ColumnRange> out(static_cast<std::size_t>(std::max(columns, 0)));
    if (columns <= 0 || !(t1 > t0)) return out;
    const double width = (t1 - t0) / columns;
    const std::size_t count = std::min(times.size(), values.size());
    // Binary search finds the first time at or after t0, which relies on `times` ascending.
    auto i = static_cast<std::size_t>(
        std::lower_bound(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(count), t0) -
        times.begin());
    for (; i < count && times[i] <= t1; ++i) {
        const double v = values[i];
        if (std::isnan(v)) continue;
        const auto column =
            std::min(static_cast<std::size_t>((times[i] - t0) / width), out.size() - 1);
        ColumnRange& range = out[column];
        if (!range.any) {
            range = {v, v, true};
        } else {
            range.min = std::min(range.min, v);
            range.max = std::max(range.max, v);
        }
    }
    return out;
}
