/*
 * Simulates a flow monitor whose output is a 4-20 mA loop. The rate at a moment maps linearly
 * between the rates set for 4 and 20 mA. The read reply lists the settings, the rate, the current,
 * and the current in microamps as eight hex digits. The keys 'h', 'l' and 'n' are parsed here, and
 * any other key returns false.
 */
#include "sim/models/AlderSimulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vantrel::sim {

AlderSimulator::AlderSimulator() : FlowMonitorSimulator(kModel, "1.07") {
    inputTypeCode = 1;
}

double AlderSimulator::LoopCurrent(double rate) const {
    const double span = static_cast<double>(rate20mA) - rate4mA;
    // Equal end rates would divide by zero, so the loop then sits at 4 mA.
    if (span == 0.0) return 4.0;
    // Example: with ends 0 and 100, a rate of 25 gives 4 + 16 * 0.25 = 8 mA. Rates outside the
    // ends clamp to 4 or 20.
    return std::clamp(4.0 + 16.0 * (rate - rate4mA) / span, 4.0, 20.0);
}

std::string AlderSimulator::ReadReply(Duration now) const {
    const double rate = RateAt(now);
    const double current = LoopCurrent(rate);
    // The loop output as the instrument counts it: microamps.
    char loop[16];
    // For example, 8 mA becomes 8000, which is written 00001F40.
    std::snprintf(loop, sizeof loop, "%08X", static_cast<unsigned>(std::lround(current * 1000)));
    return HeadLines() + FloatLine("k=", kFactor) + FloatLine("o=", offset) +
           FloatLine("h=", rate20mA) + FloatLine("l=", rate4mA) +
           FloatLine("n=", filterCoefficient) + FloatLine("f=", rate) + FloatLine("i=", current) +
           UptimeLine(now) + Line("4n20=", loop) + UnitsLine() + "\r\n";
}

bool AlderSimulator::AcceptSetting(char key, std::string_view value) {
    switch (key) {
        case 'h':
            return ParseFloat(value, rate20mA);
        case 'l':
            return ParseFloat(value, rate4mA);
        case 'n':
            return ParseFloat(value, filterCoefficient);
        default:
            return false;
    }
}

}  // namespace vantrel::sim
