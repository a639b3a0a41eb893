/*
 * Holds the state and wire format shared by the line-based flow monitor simulators. handleCommand
 * answers "v" with the model's ReadReply, takes the k, o, s and u settings itself and passes any
 * other key=value to the model's AcceptSetting. Models build their replies from Line, FloatLine,
 * HeadLines, UnitsLine and UptimeLine, each of which starts with CR LF. The rate they report comes
 * from RateAt, which depends only on the simulated time.
 */
#include "sim/models/FlowMonitorSimulator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "sim/models/DeviceFloat.h"

namespace vantrel::sim {

namespace {
constexpr std::string_view kRefused = "\r\ninvalid\r\n";
}  // namespace

FlowMonitorSimulator::FlowMonitorSimulator(Model model, std::string firmwareVersion)
    : version(std::move(firmwareVersion)) {
    faults.expectedBaud = InfoOf(model).baud;
}

// With the defaults, at t = 0 both sines are 0 and the rate is 25. At t = 22.5 s the slow swing
// peaks (sin = 1) and the ripple adds about 25 × 0.04 × 0.49, giving roughly 28.5. A period of
// zero or less leaves out the slow swing.
double FlowMonitorSimulator::RateAt(Duration now) const {
    const double t = std::chrono::duration<double>(now).count();
    const double period = std::chrono::duration<double>(flowPeriod).count();
    const double slow = period > 0 ? std::sin(2 * std::numbers::pi * t / period) : 0.0;
    // A little turbulence on top of the slow swing, so that two polls a few
    // seconds apart rarely show the same value.
    const double ripple = flowRipple * std::sin(2 * std::numbers::pi * t / 7.3);
    return flowMean + flowSwing * slow + std::abs(flowMean) * ripple;
}

std::string FlowMonitorSimulator::handleCommand(const std::string& command, Duration now) {
    if (command == "v") return ReadReply(now);
    // Anything else must be a key, '=', and at least one value character, so "k=" alone or "v2" is
    // refused.
    if (command.size() < 3 || command[1] != '=') return std::string(kRefused);
    const char key = command[0];
    const std::string_view value = std::string_view(command).substr(2);
    bool accepted = false;
    switch (key) {
        case 'k':
            accepted = ParseFloat(value, kFactor);
            break;
        case 'o':
            accepted = ParseFloat(value, offset);
            break;
        case 's':
            accepted = ParseInteger(value, 10, inputTypeCode);
            break;
        case 'u':
            accepted = ParseInteger(value, 10, unitsCode);
            break;
        default:
            accepted = AcceptSetting(key, value);
    }
    // Settings are not acknowledged; only a command the instrument cannot
    // take gets an answer.
    return accepted ? std::string() : std::string(kRefused);
}

std::string FlowMonitorSimulator::Line(std::string_view key, std::string_view value) {
    std::string line = "\r\n";
    line += key;
    line += value;
    return line;
}

std::string FlowMonitorSimulator::FloatLine(std::string_view key, double value) {
    return Line(key, EncodeDeviceFloat(static_cast<float>(value)));
}

std::string FlowMonitorSimulator::HeadLines() const {
    char z[16];
    // Only the low 16 bits show, as four hex digits: 0x0012 gives "z=0012".
    std::snprintf(z, sizeof z, "%04X", static_cast<unsigned>(valueZ) & 0xFFFFu);
    std::string lines = Line("v", version) + Line("z=", z);
    // Code 2, as the Fern sets it, adds no type line.
    if (inputTypeCode == 1) lines += Line("s", "");
    if (inputTypeCode == 0) lines += Line("p", "");
    return lines;
}

std::string FlowMonitorSimulator::UnitsLine() const {
    const auto code = static_cast<unsigned>(unitsCode);
    char text[16];
    // Low byte first: code 1 gives "u=0100", and 0x0203 gives "u=0302".
    std::snprintf(text, sizeof text, "%02X%02X", code & 0xFFu, (code >> 8) & 0xFFu);
    return Line("u=", text);
}

std::string FlowMonitorSimulator::UptimeLine(Duration now) {
    // Whole seconds, truncated: 90.7 s gives "t=0000005A".
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(seconds));
    return Line("t=", text);
}

bool FlowMonitorSimulator::ParseFloat(std::string_view text, float& value) {
    const std::string copy(text);
    char* end = nullptr;
    // strtod must consume at least one character, and what follows the number is not checked. NaN
    // fails the <= test below just as infinities do. On failure the target keeps its old value.
    const double parsed = std::strtod(copy.c_str(), &end);
    // Out of a float's range the instrument could not keep it either.
    if (end == copy.c_str() || !(std::abs(parsed) <= std::numeric_limits<float>::max()))
        return false;
    value = static_cast<float>(parsed);
    return true;
}

bool FlowMonitorSimulator::ParseInteger(std::string_view text, int base, std::int32_t& value) {
    const std::string copy(text);
    char* end = nullptr;
    const long parsed = std::strtol(copy.c_str(), &end, base);
    // A value outside int32_t is refused and the target is left unchanged.
    if (end == copy.c_str() || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

}  // namespace vantrel::sim
