/*
 * Simulates a flow monitor with high and low alarms. Before any command is handled, the alarms are
 * stepped on fixed ticks from where they last stopped up to the command's time. Each tick uses the
 * flow in the chosen unit at that moment, so alarm state follows elapsed time, not how often the
 * host polls. The commands 'f', 'h' and 'l' are answered here, and everything else goes to the
 * base handler. This class supplies the read reply for the base handler, adding the unit factor,
 * alarm points, modes and delays.
 */
#include "sim/models/CedarSimulator.h"

#include <cstdio>

#include "sim/models/DeviceFloat.h"

namespace vantrel::sim {

namespace {
// The alarm tick of 0.262144 s, converted to Duration.
const Duration kAlarmTick =
    std::chrono::duration_cast<Duration>(std::chrono::duration<double>(CedarAlarm::kTickSeconds));
// Beyond this many ticks of silence the alarms skip ahead rather than replay
// hours of flow.
constexpr int kMostTicksReplayed = 20000;
}  // namespace

CedarSimulator::CedarSimulator() : FlowMonitorSimulator(kModel, "3.12") {
    inputTypeCode = 1;
    // Points inside the flow's swing, so that the alarms come and go.
    high.mode = 1;
    // The release points sit inside the set points. This leaves a band in which an active alarm
    // neither releases nor a clear one sets, so the alarms turn on and off as the flow swings past
    // 23 and 27.
    high.setPoint = 27.0f;
    high.releasePoint = 26.0f;
    high.setDelay = 3;
    high.releaseDelay = 5;
    low.mode = 1;
    low.setPoint = 23.0f;
    low.releasePoint = 24.0f;
    low.setDelay = 3;
    low.releaseDelay = 5;
}

double CedarSimulator::ShownRateAt(Duration now) const {
    // Alarm points are compared against this value, so they are in the chosen unit, not gpm.
    return RateAt(now) * rateFactor;
}

void CedarSimulator::RunAlarmsUntil(Duration now) {
    // After a long silence only the last 20000 ticks, about 87 minutes, are replayed.
    if (now - alarmsRunUntil_ > kAlarmTick * kMostTicksReplayed)
        alarmsRunUntil_ = now - kAlarmTick * kMostTicksReplayed;
    // Only whole ticks are run. A partial tick carries over to the next command.
    while (alarmsRunUntil_ + kAlarmTick <= now) {
        alarmsRunUntil_ += kAlarmTick;
        // Each tick sees the flow at its own time, not at now.
        const double rate = ShownRateAt(alarmsRunUntil_);
        high.Step(rate);
        low.Step(rate);
    }
}

std::string CedarSimulator::handleCommand(const std::string& command, Duration now) {
    // Runs first, so 'h', 'l' and the base handler all see alarms current to now.
    RunAlarmsUntil(now);
    if (command == "f")
        return "\r\nf=" + EncodeDeviceFloat(static_cast<float>(ShownRateAt(now))) + "\r\n";
    if (command == "h") return WordReply('h', high.StatusWord());
    if (command == "l") return WordReply('l', low.StatusWord());
    return FlowMonitorSimulator::handleCommand(command, now);
}

std::string CedarSimulator::WordReply(char key, std::uint32_t word) {
    char text[24];
    // Example: 'h' with 0B000001 gives "\r\nh=0B000001\r\n".
    std::snprintf(text, sizeof text, "\r\n%c=%08X\r\n", key, static_cast<unsigned>(word));
    return text;
}

std::string CedarSimulator::DelayLine(std::string_view key, std::int32_t seconds) {
    const auto value = static_cast<unsigned>(seconds);
    char text[16];
    // The low byte comes first. Example: 300 s (0x12C) is written 2C010000.
    std::snprintf(text, sizeof text, "%02X%02X0000", value & 0xFFu, (value >> 8) & 0xFFu);
    return Line(key, text);
}

std::string CedarSimulator::ModeLine(std::string_view key, std::int32_t mode) {
    char text[16];
    // Only the low byte is kept. Example: mode 2 is written 02000000.
    std::snprintf(text, sizeof text, "%02X000000", static_cast<unsigned>(mode) & 0xFFu);
    return Line(key, text);
}

std::string CedarSimulator::ReadReply(Duration now) const {
    const double rate = ShownRateAt(now);
    // Uses the rate in gpm, so rateFactor leaves the frequency unchanged.
    const double frequency = RateAt(now) * kFactor / 60.0 + offset;
    return HeadLines() + FloatLine("k=", kFactor) + FloatLine("o=", offset) +
           FloatLine("n=", valueN) + FloatLine("f=", rate) + FloatLine("i=", frequency) +
           UptimeLine(now) + UnitsLine() + FloatLine("m=", rateFactor) +
           FloatLine("e=", high.setPoint) + FloatLine("g=", high.releasePoint) +
           FloatLine("j=", low.setPoint) + FloatLine("d=", low.releasePoint) +
           ModeLine("p=", high.mode) + ModeLine("q=", low.mode) + DelayLine("$=", high.setDelay) +
           DelayLine("#=", high.releaseDelay) + DelayLine("%=", low.setDelay) +
           DelayLine("&=", low.releaseDelay) + "\r\n";
}

bool CedarSimulator::AcceptSetting(char key, std::string_view value) {
    switch (key) {
        case 'n':
            return ParseFloat(value, valueN);
        case 'm':
            return ParseFloat(value, rateFactor);
        case 'e':
            return ParseFloat(value, high.setPoint);
        case 'g':
            return ParseFloat(value, high.releasePoint);
        case 'j':
            return ParseFloat(value, low.setPoint);
        case 'd':
            return ParseFloat(value, low.releasePoint);
        case '$':
            // Delays and modes are taken in decimal, although the read reply shows them as hex
            // bytes.
            return ParseInteger(value, 10, high.setDelay);
        case '#':
            return ParseInteger(value, 10, high.releaseDelay);
        case '%':
            return ParseInteger(value, 10, low.setDelay);
        case '&':
            return ParseInteger(value, 10, low.releaseDelay);
        case 'p':
            return ParseInteger(value, 10, high.mode);
        case 'q':
            return ParseInteger(value, 10, low.mode);
        default:
            return false;
    }
}

}  // namespace vantrel::sim
