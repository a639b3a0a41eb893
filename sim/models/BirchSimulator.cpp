/*
 * Simulates a flow monitor with a scaled pulse output. The read reply derives a sensor frequency
 * from the rate using the k-factor and offset. It derives a running total from the mean flow and
 * the uptime. It reports the pulse unit code as one byte followed by three zero bytes. The keys
 * 'x', 'w' and 'd' are parsed here, with 'd' read as hex.
 */
#include "sim/models/BirchSimulator.h"

#include <cstdio>

namespace vantrel::sim {

BirchSimulator::BirchSimulator() : FlowMonitorSimulator(kModel, "2.05") {
    inputTypeCode = 0;
}

std::uint8_t BirchSimulator::ReportedPulseUnits() const {
    switch (pulseUnitsCode) {
        case 0x10:
            return 10;
        case 0x20:
            return 20;
        case 0x30:
            return 30;
        default:
            // Codes other than the three above pass through as their low byte, so 0x00 reports 0.
            return static_cast<std::uint8_t>(pulseUnitsCode & 0xFF);
    }
}

std::string BirchSimulator::ReadReply(Duration now) const {
    const double rate = RateAt(now);
    const double seconds = std::chrono::duration<double>(now).count();
    // Sensor frequency and the gallons counted since power-up.
    const double frequency = rate * kFactor / 60.0 + offset;
    // Uses the mean flow, not the swinging rate, times the minutes elapsed. Example: 120 s at a
    // mean of 30 gives 60.
    const double total = flowMean * seconds / 60.0;
    char pulseUnits[16];
    // The default code 0x20 reports the byte 20 and is written 20000000.
    std::snprintf(pulseUnits, sizeof pulseUnits, "%02X000000", ReportedPulseUnits());
    return HeadLines() + FloatLine("k=", kFactor) + FloatLine("o=", offset) +
           FloatLine("x=", pulseVolume) + FloatLine("w=", pulseWidth) + FloatLine("n=", valueN) +
           FloatLine("f=", rate) + FloatLine("i=", frequency) + UptimeLine(now) +
           FloatLine("y=", total) + UnitsLine() + Line("d=", pulseUnits) + "\r\n";
}

bool BirchSimulator::AcceptSetting(char key, std::string_view value) {
    switch (key) {
        case 'x':
            return ParseFloat(value, pulseVolume);
        case 'w':
            return ParseFloat(value, pulseWidth);
        case 'd':
            return ParseInteger(value, 16, pulseUnitsCode);
        default:
            return false;
    }
}

}  // namespace vantrel::sim
