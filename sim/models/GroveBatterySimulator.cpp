/*
 * Simulates the Grove Battery's "$" command set. handleCommand strips the "$", answers "$v" with
 * the parameter list and "$~" with the rate and running total, restarts the total on "$r", and
 * hands key=value settings to AcceptSetting. Replies and refusals both end with the prompt, while
 * accepted settings and a reset get no reply. The rate and total come from flowMean and the time
 * since the last reset, scaled by the factor of the selected unit row.
 */
#include "sim/models/GroveBatterySimulator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "devices/ModelTable.h"

namespace vantrel::sim {

namespace {

constexpr std::string_view kRefused = "\r\ninvalid\r\n>\r\n";
constexpr std::string_view kPrompt = "\r\n>\r\n";

// What one US gallon (per minute) is in each row's unit.
constexpr std::array<double, 7> kRateFactors{1.0,       0.0630902,    3.785412,   0.002228009,
                                             0.1336806, 0.0000630902, 0.003785412};
constexpr std::array<double, 14> kTotalFactors{
    1.0,         0.01,         0.001,       3.785412,      0.03785412,     0.003785412, 0.1336806,
    0.001336806, 0.0001336806, 0.003785412, 0.00003785412, 0.000003785412, 0.000307,    0.0000307};

// A row outside the table falls back to 1.0, so the value comes out as it would for row 0.
template <std::size_t N>
double FactorOf(const std::array<double, N>& factors, std::int32_t row) {
    return row >= 0 && static_cast<std::size_t>(row) < N ? factors[static_cast<std::size_t>(row)]
                                                         : 1.0;
}

std::string Line(std::string_view key, std::string_view value) {
    std::string line = "\r\n";
    line += key;
    line += value;
    return line;
}

std::string NumberLine(std::string_view key, double value) {
    char text[40];
    // %.8g keeps up to eight significant digits and drops trailing zeros: 2.5 prints as "2.5" and
    // 100 as "100".
    std::snprintf(text, sizeof text, "%.8g", value);
    return Line(key, text);
}

std::string IntegerLine(std::string_view key, long long value) {
    return Line(key, std::to_string(value));
}

bool ParseNumber(std::string_view text, double& value) {
    const std::string copy(text);
    char* end = nullptr;
    const double parsed = std::strtod(copy.c_str(), &end);
    // Only a leading number is needed. Infinities and NaN are refused and leave the target
    // unchanged.
    if (end == copy.c_str() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

bool ParseInteger(std::string_view text, int base, std::int32_t& value) {
    const std::string copy(text);
    char* end = nullptr;
    const long parsed = std::strtol(copy.c_str(), &end, base);
    if (end == copy.c_str() || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

}  // namespace

GroveBatterySimulator::GroveBatterySimulator() {
    faults.expectedBaud = InfoOf(Model::GroveBattery).baud;
}

std::int64_t GroveBatterySimulator::TotalAt(Duration now) const {
    const double minutes = std::chrono::duration<double>(now - resetAt_).count() / 60.0;
    // Truncated toward zero: 12 gpm for 5 minutes is 60 in row 0, and in row 3 it is 60 × 3.785412
    // ≈ 227.1, reported as 227.
    return static_cast<std::int64_t>(flowMean * minutes * FactorOf(kTotalFactors, totalUnitRow));
}

std::string GroveBatterySimulator::ParameterReply() const {
    static constexpr std::array<int, 3> kWidths{50, 100, 250};
    // A code beyond the three (a firmware with more widths) is reported as
    // it is.
    const bool known = pulseWidthCode >= 0 && pulseWidthCode <= 2;
    // Code 1 reports 100, or 1 when the width is reported as its code. A code of 5 set directly is
    // reported as 5 either way.
    const int width = widthReportedAsCode || !known
                          ? pulseWidthCode
                          : kWidths[static_cast<std::size_t>(pulseWidthCode)];
    char row[16];
    // Row 12 gives "g=12" by default and "g=c" with rowReportedAsWritten, which matches the hex
    // that "$g=" parses.
    std::snprintf(row, sizeof row, rowReportedAsWritten ? "%x" : "%d",
                  static_cast<unsigned>(totalUnitRow));
    return Line("v", version) + NumberLine("k=", kFactor) + NumberLine("o=", offset) +
           NumberLine("#=", valueHash) + IntegerLine("m=", rateUnitRow) + Line("g=", row) +
           IntegerLine("d=", displayMode) + IntegerLine("w=", width) +
           NumberLine("x=", pulseVolume) + NumberLine("c=", valueC) + std::string(kPrompt);
}

std::string GroveBatterySimulator::StatusReply(Duration now) const {
    // Only the mean is used, with no swing: 12 gpm in row 1 is 0.7570824, shown as "0.76".
    const double rate = flowMean * FactorOf(kRateFactors, rateUnitRow);
    char rateText[32];
    std::snprintf(rateText, sizeof rateText, "%.2f", rate);
    return Line("v", version) + Line("f=", rateText) + IntegerLine("t=", TotalAt(now)) +
           IntegerLine("m=", rateUnitRow) + IntegerLine("g=", totalUnitRow) + std::string(kPrompt);
}

bool GroveBatterySimulator::AcceptSetting(char key, std::string_view value) {
    switch (key) {
        case 'k':
            return ParseNumber(value, kFactor);
        case 'o':
            return ParseNumber(value, offset);
        case 'x':
            return ParseNumber(value, pulseVolume) && pulseVolume >= 0;
        case 'd':
            return ParseInteger(value, 10, displayMode);
        case 'm':
            return ParseInteger(value, 10, rateUnitRow);
        case 'g':
            // The total row is parsed as hex, so "$g=c" selects row 12, while "$g=12" selects row
            // 18, which is outside the table and falls back to factor 1.0.
            return ParseInteger(value, 16, totalUnitRow);
        case 'w':
            return ParseInteger(value, 10, pulseWidthCode) && pulseWidthCode >= 0 &&
                   pulseWidthCode <= 2;
        default:
            return false;
    }
}

std::string GroveBatterySimulator::handleCommand(const std::string& command, Duration now) {
    // Every command starts with "$"; the LF after the CR is not part of it.
    if (command.empty()) return {};
    if (command.front() != '$') return std::string(kRefused);
    const std::string_view body = std::string_view(command).substr(1);
    if (body == "v") return ParameterReply();
    if (body == "~") return StatusReply(now);
    if (body == "r") {
        // Only the total restarts; the rate and all settings are kept.
        resetAt_ = now;
        return {};
    }
    // A setting needs a one-character key, '=', and a value. The key must be one AcceptSetting
    // knows, and the value must parse.
    if (body.size() < 3 || body[1] != '=' || !AcceptSetting(body[0], body.substr(2)))
        return std::string(kRefused);
    return {};
}

}  // namespace vantrel::sim
