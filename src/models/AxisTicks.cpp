/*
 * Computes chart tick positions and labels without drawing anything. RoundValueAxis tries steps of
 * 1, 2 and 5 times a power of ten, upward from a rough estimate. It takes the first step whose
 * whole-step range around min and max needs no more ticks than allowed. RoundTimeTicks tries a
 * fixed ladder of second, minute and hour steps, then doubling day counts, and keeps its ticks
 * inside the span. FloorSteps and CeilSteps share a small slack, so a value a rounding error off a
 * multiple counts as on it.
 */
#include "models/AxisTicks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Rounding slack, so that 0.1 * 3 counts as a whole number of steps.
constexpr double kSlack = 1e-9;

double FloorSteps(double value, double step) {
    return std::floor(value / step + kSlack);
}

double CeilSteps(double value, double step) {
    return std::ceil(value / step - kSlack);
}

}  // namespace

ValueAxis RoundValueAxis(double min, double max, int maxTicks) {
    ValueAxis axis;
    if (!std::isfinite(min) || !std::isfinite(max)) return axis;
    if (min > max) std::swap(min, max);
    maxTicks = std::max(maxTicks, 2);
    // A zero-width range is widened by 5% of the value each way, or by 0.5 around zero, so the
    // step search has a positive span; 44 to 44 becomes 41.8 to 46.2.
    if (max - min <= std::abs(max) * kSlack) {
        const double pad = max == 0 ? 0.5 : std::abs(max) * 0.05;
        min -= pad;
        max += pad;
    }
    // The smallest round step whose whole-step range has room for its ticks.
    const double rough = (max - min) / maxTicks;
    // Example: 41.8 to 46.2 with maxTicks 5 gives rough 0.88 and decade 0.1. Steps 0.1, 0.2, 0.5
    // and 1 need 45, 23, 11 and 7 ticks. Step 2 fits with 40 to 48 and 5 ticks.
    double decade = std::pow(10.0, std::floor(std::log10(rough)));
    for (;; decade *= 10) {
        for (const double mantissa : {1.0, 2.0, 5.0}) {
            const double step = mantissa * decade;
            const double first = FloorSteps(min, step);
            const double last = CeilSteps(max, step);
            const auto count = static_cast<int>(last - first) + 1;
            if (count > maxTicks) continue;
            axis.low = first * step;
            axis.high = last * step;
            axis.ticks = {axis.low, step, count};
            // Decimals follow the step's power of ten: step 0.5 gives 1, step 0.05 gives 2, and
            // any step of 1 or more gives 0.
            axis.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + kSlack)));
            return axis;
        }
    }
}

std::string ValueTickLabel(double value, int decimals) {
    char text[64];
    // Clamping to 0..15 keeps a negative precision out of %.*f.
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 15), value);
    std::string label = text;
    // A value that rounds to zero reads as zero, whatever its sign.
    if (label.front() == '-' && label.find_first_not_of("-0.") == std::string::npos)
        label.erase(0, 1);
    return label;
}

AxisTicks RoundTimeTicks(double first, double last, int maxTicks) {
    constexpr double kMinute = 60;
    constexpr double kHour = 3600;
    constexpr double kDay = 86400;
    constexpr double kSteps[] = {
        1,       2,           5,           10,           15,           30,
        kMinute, 2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute,
        kHour,   2 * kHour,   3 * kHour,   6 * kHour,    12 * kHour,   kDay,
    };
    AxisTicks ticks;
    // A reversed or non-finite span gives no ticks (count 0), whereas the value axis swaps its
    // ends.
    if (!std::isfinite(first) || !std::isfinite(last) || last < first) return ticks;
    maxTicks = std::max(maxTicks, 1);
    auto fits = [&](double step) {
        // The first tick rounds up and the last rounds down, so the span is never widened;
        // 10:00:07 to 10:00:52 at step 15 gives :15, :30 and :45.
        const double from = CeilSteps(first, step);
        const auto count = static_cast<long long>(FloorSteps(last, step) - from) + 1;
        if (count > maxTicks) return false;
        // A span holding no multiple of the step gives a negative count, clamped to 0, which still
        // fits. So 7.2 to 7.8 seconds returns step 1 with no ticks.
        ticks = {from * step, step, static_cast<int>(std::max(count, 0LL))};
        return true;
    };
    for (const double step : kSteps)
        if (fits(step)) return ticks;
    // Beyond a day the step doubles: 2, 4, 8 days and so on.
    for (double days = 2;; days *= 2)
        if (fits(days * kDay)) return ticks;
}

std::string TimeTickLabel(double localSeconds, double step) {
    // The double fmod maps negative times into the day as well: -60 gives 86340, which is 23:59.
    // The % 24 turns a value rounded up to 86400 back into 00.
    const auto ofDay = static_cast<long long>(
        std::llround(std::fmod(std::fmod(localSeconds, 86400) + 86400, 86400)));
    const long long h = ofDay / 3600 % 24;
    const long long m = ofDay / 60 % 60;
    const long long s = ofDay % 60;
    char text[16];
    // Steps under a minute need seconds in the label.
    if (step < 60)
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", h, m, s);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", h, m);
    return text;
}
