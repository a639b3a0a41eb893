// The time to draw the live trend over a day of one-second points (86400),
// the whole day in view and zoomed to its last hour, at 1200 x 300 pixels
// (goal: under 16 ms, one frame).
//   build-*/bench/bench_trend_draw [rounds]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/CTrendChart.h"
#include "models/TrendData.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Fractional milliseconds, so a draw shorter than one millisecond is not rounded to zero.
double MillisecondsSince(SteadyClock::time_point t0) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
}

// One poll whose flow rate goes in as text through std::to_string, so 25.0 becomes "25.000000",
// with its units beside it.
PollOutcome Poll(double rate) {
    PollOutcome outcome;
    outcome.Text("FlowRate", std::to_string(rate));
    outcome.Text("FlowRateUnits", "gpm");
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    // At least one round, so that front, median and back below always have an element to read.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    // Static, because QApplication holds on to argc and argv for its whole life; the offscreen
    // platform lets the bench run with no display.
    static int qtArgc = 3;
    static char name[] = "bench_trend_draw";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* qtArgv[] = {name, option, platform, nullptr};
    QApplication app(qtArgc, qtArgv);

    TrendData data;
    const auto fill0 = SteadyClock::now();
    // A slow sine of amplitude 3 around 25 with a period of 2π·900 ≈ 5655 s, plus a small step
    // from i % 7: i = 0 gives 25.0, i = 6 gives about 25.06.
    for (int i = 0; i < 86400; ++i)
        data.AddPoll(i, Poll(25.0 + 3.0 * std::sin(i / 900.0) + (i % 7) * 0.01));
    const double fillMs = MillisecondsSince(fill0);

    CTrendChart chart(data);
    chart.resize(1200, 300);
    chart.SetSeries(0);
    // Sized like the chart, so one render fills the whole image.
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    auto timeRender = [&] {
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            const auto t0 = SteadyClock::now();
            chart.render(&image);
            times.push_back(MillisecondsSince(t0));
        }
        // Sorted, so front is the minimum, the middle element the median (index 25 of 50) and back
        // the maximum.
        std::sort(times.begin(), times.end());
        return times;
    };
    const auto day = timeRender();
    // The points run from time 0 to 86399, a span of 86399 s, so one hour is 3600 / 86399 of it.
    chart.Zoom(3600.0 / 86399.0);
    const auto hour = timeRender();
    std::printf("recording 86400 polls: %.1f ms\n", fillMs);
    std::printf("draw, whole day in view, %d runs: min %.3f ms, median %.3f ms, max %.3f ms\n",
                rounds, day.front(), day[day.size() / 2], day.back());
    std::printf("draw, last hour in view, %d runs: min %.3f ms, median %.3f ms, max %.3f ms\n",
                rounds, hour.front(), hour[hour.size() / 2], hour.back());
    std::printf("(goal < 16 ms)\n");
    // Only the whole-day median decides the exit status; the hour figures are printed but not
    // judged.
    return day[day.size() / 2] < 16.0 ? 0 : 1;
}
