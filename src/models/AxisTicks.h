#pragma once
// Where a chart's axes are labelled: the value axis at round numbers (1, 2
// or 5 times a power of ten: 44.0, 44.5, 45.0), its range widened to whole
// steps; the time axis at whole seconds, minutes or hours of the local
// clock, by the span shown. Qt-free; the trend chart draws what these say.
#include <string>

struct AxisTicks {
    double first = 0;  // the first tick
    double step = 0;   // between ticks
    int count = 0;     // 0: no tick
    double At(int i) const { return first + step * i; }
};

struct ValueAxis {
    double low = 0;   // the axis' range: the values' range widened to
    double high = 0;  // whole steps, so both ends are ticks
    AxisTicks ticks;
    int decimals = 0;  // what each label shows: as many as the step has
};

// At most `maxTicks` (at least 2) round ticks covering [min, max]. A range
// of one value is widened around it first.
ValueAxis RoundValueAxis(double min, double max, int maxTicks);
// A value tick's label: `decimals` places, never "-0".
std::string ValueTickLabel(double value, int decimals);

// At most `maxTicks` (at least 1) ticks inside [first, last], given in
// seconds of the local clock (seconds since the epoch plus the zone's
// offset), at whole multiples of a step of 1, 2, 5, 10, 15 or 30 seconds
// or minutes, or 1, 2, 3, 6 or 12 hours, or whole days.
AxisTicks RoundTimeTicks(double first, double last, int maxTicks);
// A time tick's label: "HH:MM:SS" for steps under a minute, else "HH:MM".
std::string TimeTickLabel(double localSeconds, double step);
