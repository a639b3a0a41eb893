/*
 * Builds the Fern's read reply and takes its own settings on top of the shared flow monitor. The
 * reply adds the rate factor, the filter coefficient, the analog range and the loop's DAC codes.
 * AcceptSetting takes the four keys that the shared command handler passes on to it.
 */
#include "sim/models/FernSimulator.h"

#include <cstdio>

namespace vantrel::sim {

FernSimulator::FernSimulator() : FlowMonitorSimulator(kModel, "1.40") {
    inputTypeCode = 2;  // the Fern sends no sensor-type line
    kFactor = 0.413f;
    offset = 0.3496f;
}

std::string FernSimulator::ReadReply(Duration now) const {
    const double rate = RateAt(now) * rateFactor;
    // i= is the sensor frequency, worked out from the unscaled rate: at a rate of 25, 25 × 0.413 /
    // 60 + 0.3496 ≈ 0.522.
    const double frequency = RateAt(now) * kFactor / 60.0 + offset;
    char codes[2][16];
    std::snprintf(codes[0], sizeof codes[0], "%04X", static_cast<unsigned>(code4mA) & 0xFFFFu);
    std::snprintf(codes[1], sizeof codes[1], "%04X", static_cast<unsigned>(code20mA) & 0xFFFFu);
    return HeadLines() + FloatLine("k=", kFactor) + FloatLine("o=", offset) +
           FloatLine("m=", rateFactor) + FloatLine("i=", frequency) +
           FloatLine("n=", filterCoefficient) + FloatLine("f=", rate) + FloatLine("h=", rate20mA) +
           FloatLine("l=", rate4mA) + Line("4ma=", codes[0]) + Line("20ma=", codes[1]) +
           UptimeLine(now) + "\r\n";
}

bool FernSimulator::AcceptSetting(char key, std::string_view value) {
    switch (key) {
        case 'm':
            return ParseFloat(value, rateFactor);
        case 'n':
            return ParseFloat(value, filterCoefficient);
        case 'l':
            return ParseFloat(value, rate4mA);
        case 'h':
            return ParseFloat(value, rate20mA);
        default:
            return false;
    }
}

}  // namespace vantrel::sim
