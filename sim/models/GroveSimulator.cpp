/*
 * Simulates a Grove whose reply lines depend on its variant. handleCommand answers "v" with the
 * read reply, answers "d" with the direction labels on bidirectional variants, restarts the totals
 * on "r", and splits key=value at the first '=' for AcceptSetting. Totals come from flowMean and
 * the time since the last reset. On bidirectional variants SecondsInA counts only the time spent
 * flowing in direction A, and the B total is the rest. Accepted settings and resets get no reply.
 */
#include "sim/models/GroveSimulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "devices/ModelTable.h"
#include "sim/models/DeviceFloat.h"

namespace vantrel::sim {

namespace {

constexpr std::string_view kRefused = "\r\ninvalid\r\n";

std::string Line(std::string_view key, std::string_view value) {
    std::string line = "\r\n";
    line += key;
    line += value;
    return line;
}

std::string FloatLine(std::string_view key, double value) {
    return Line(key, EncodeDeviceFloat(static_cast<float>(value)));
}

std::string DecimalLine(std::string_view key, std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", static_cast<int>(value));
    return Line(key, text);
}

std::string HexLine(std::string_view key, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
    return Line(key, text);
}

bool ParseFloat(std::string_view text, float& value) {
    const std::string copy(text);
    char* end = nullptr;
    const double parsed = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str() || !(std::abs(parsed) <= std::numeric_limits<float>::max()))
        return false;
    value = static_cast<float>(parsed);
    return true;
}

bool ParseDecimal(std::string_view text, std::int32_t& value) {
    const std::string copy(text);
    char* end = nullptr;
    const long parsed = std::strtol(copy.c_str(), &end, 10);
    if (end == copy.c_str() || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

// Indexed by variant. Entry 0 is never read, because the reply adds this line only for variants 1
// to 4.
constexpr const char* kIdentification[] = {nullptr, "grove analog", "grove spo",
                                           "grove bidi analog", "grove bidi spo"};

}  // namespace

GroveSimulator::GroveSimulator(int variantCode) : variant(variantCode) {
    faults.expectedBaud = InfoOf(Model::Grove).baud;
}

bool GroveSimulator::IsBidi() const {
    return variant == 3 || variant == 4;
}

// With the 4-minute period (half = 120 s), at 300 s one full cycle gives 120 s in A, and min(300 −
// 240, 120) = 60 is added, for 180 s in all. Non-bidirectional variants, or a period of zero or
// less, count all the time as A.
double GroveSimulator::SecondsInA(Duration t) const {
    const double seconds = std::chrono::duration<double>(t).count();
    if (!IsBidi()) return seconds;
    const double half = std::chrono::duration<double>(directionPeriod).count() / 2;
    if (half <= 0) return seconds;
    const double cycles = std::floor(seconds / (2 * half));
    return cycles * half + std::min(seconds - cycles * 2 * half, half);
}

char GroveSimulator::DirectionAt(Duration now) const {
    const double half = std::chrono::duration<double>(directionPeriod).count() / 2;
    if (!IsBidi() || half <= 0) return 'A';
    const double seconds = std::chrono::duration<double>(now).count();
    // The first half of each period flows A and the second flows B. At 200 s, 200 mod 240 = 200 ≥
    // 120, so the direction is B; at 300 s the remainder is 60, so it is A.
    return std::fmod(seconds, 2 * half) >= half ? 'B' : 'A';
}

double GroveSimulator::GallonsA(Duration now) const {
    // The totals use the mean only, not the swing. At 42 gpm, from a reset at 0 to 300 s, A is 0.7
    // × 180 = 126 gallons.
    return flowMean / 60.0 * (SecondsInA(now) - SecondsInA(resetAt_));
}

double GroveSimulator::GallonsB(Duration now) const {
    const double elapsed = std::chrono::duration<double>(now - resetAt_).count();
    // B is the whole volume since the reset less A: 0.7 × 300 − 126 = 84 gallons.
    return flowMean / 60.0 * elapsed - GallonsA(now);
}

std::string GroveSimulator::ReadReply(Duration now) const {
    const double t = std::chrono::duration<double>(now).count();
    // The reported rate swings over a fixed 90 s period, independent of directionPeriod.
    const double gpm = flowMean + flowSwing * std::sin(2 * std::numbers::pi * t / 90.0);
    std::string reply;
    if (variant >= 1 && variant <= 4) reply += Line("", kIdentification[variant]);
    reply += Line("v", version) + DecimalLine("z=", 7) + FloatLine("k=", kFactor) +
             FloatLine("o=", offset) + FloatLine("m=", rateFactor) +
             FloatLine("i=", gpm * kFactor / 60.0 + offset) + FloatLine("n=", 4.0) +
             FloatLine("f=", gpm * rateFactor) + FloatLine("g=", totalFactor) +
             FloatLine("total=", GallonsA(now) * totalFactor) + DecimalLine("d=", lcdMode) +
             FloatLine("t=", 21.5);
    // Analog variants report the range and the fixed DAC codes 0320 and 0FA0. Only variant 2 adds
    // y=, and only variant 4 adds ya= and yb=.
    if (variant == 1 || variant == 3)
        reply += FloatLine("h=", rate20mA) + FloatLine("l=", rate4mA) + HexLine("4ma=", 0x0320) +
                 HexLine("20ma=", 0x0FA0);
    if (variant == 2)
        reply += FloatLine("w=", pulseWidth) + FloatLine("x=", pulseVolume) + FloatLine("y=", 1.0) +
                 DecimalLine("p=", outputMode);
    if (variant == 4)
        reply += FloatLine("w=", pulseWidth) + FloatLine("x=", pulseVolume) +
                 DecimalLine("p=", outputMode) + FloatLine("ya=", 1.0) + FloatLine("yb=", 1.0);
    // Bidirectional variants add the current direction, the B total scaled like the A total, and
    // e=0000.
    if (IsBidi())
        reply += Line("direction=", std::string(1, DirectionAt(now))) +
                 FloatLine("total_B=", GallonsB(now) * totalFactor) + HexLine("e=", 0);
    return reply + "\r\n";
}

std::string GroveSimulator::LabelsReply() const {
    return Line("dira=", labelA) + Line("dirb=", labelB) + "\r\n";
}

bool GroveSimulator::AcceptSetting(std::string_view key, std::string_view value) {
    const bool analog = variant == 1 || variant == 3;
    const bool pulse = variant == 2 || variant == 4;
    // Keys are compared whole, so "+a" and "+b" can be longer than one character. A key the
    // variant does not have falls through to false and is refused.
    if (key == "k") return ParseFloat(value, kFactor);
    if (key == "o") return ParseFloat(value, offset);
    if (key == "m") return ParseFloat(value, rateFactor);
    if (key == "g") return ParseFloat(value, totalFactor);
    if (key == "d") return ParseDecimal(value, lcdMode);
    if (key == "h" && analog) return ParseFloat(value, rate20mA);
    if (key == "l" && analog) return ParseFloat(value, rate4mA);
    if (key == "w" && pulse) return ParseFloat(value, pulseWidth);
    if (key == "x" && pulse) return ParseFloat(value, pulseVolume);
    // Variant 2 reports p= but does not take it by command.
    if (key == "p" && variant == 4) return ParseDecimal(value, outputMode);
    if (key == "+a" && IsBidi()) {
        labelA = value;
        return true;
    }
    if (key == "+b" && IsBidi()) {
        labelB = value;
        return true;
    }
    return false;
}

std::string GroveSimulator::handleCommand(const std::string& command, Duration now) {
    // A lone CR wakes the display; settings are not acknowledged.
    if (command.empty()) return {};
    if (command == "v") return ReadReply(now);
    // On other variants "d" has no '=' and is refused.
    if (command == "d" && IsBidi()) return LabelsReply();
    if (command == "r") {
        resetAt_ = now;
        return {};
    }
    // Only the first '=' splits the command: "+a=x=y" sets label A to "x=y".
    const std::size_t eq = command.find('=');
    if (eq == std::string::npos || !AcceptSetting(std::string_view(command).substr(0, eq),
                                                  std::string_view(command).substr(eq + 1)))
        return std::string(kRefused);
    return {};
}

}  // namespace vantrel::sim
