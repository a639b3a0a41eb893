/*
 * Simulates the Dune's BACnet/Modbus model on its text service port. Handled here: 'list' gives
 * the full listing, 'T' gives both corrected Celsius temperatures, '1' and '2' give a correction,
 * and "key=value" sets network settings. Any other command, or a setting key not handled here,
 * goes to DuneSimulator. Unit codes set one of the meter's four conversion factors from a fixed
 * table, and the listing scales its values by those factors.
 */
#include "sim/models/DuneNetSimulator.h"

#include <array>
#include <charconv>
#include <cmath>

namespace vantrel::sim {

namespace {

// The answer when a key is handled here but its value is refused.
constexpr std::string_view kRefused = "\r\ninvalid\r\n";

// Each line begins with CRLF, so a reply needs one more CRLF to close its last line.
std::string Line(std::string_view key, std::string_view value) {
    return "\r\n" + std::string(key) + std::string(value);
}

// The building-network unit codes the meter takes, with the factor of its
// base unit (gpm, gallons, thousand Btu per hour, Btu) it then reports.
struct UnitCode {
    char key;
    int code;
    double factor;
};
// Searched linearly for a matching key and code, so a code counts only under its own key.
constexpr std::array<UnitCode, 30> kUnitCodes{{
    {'H', 89, 1.0},          {'H', 513, 60.0},
    {'H', 87, 0.0630902},    {'H', 88, 3.785412},
    {'H', 136, 227.1247},    {'H', 142, 0.002228009},
    {'H', 84, 0.1336806},    {'H', 514, 8.020833},
    {'H', 85, 0.0000630902}, {'H', 165, 0.003785412},
    {'H', 135, 0.2271247},   {'Y', 83, 1.0},
    {'Y', 516, 0.01},        {'Y', 517, 0.001},
    {'Y', 82, 3.785412},     {'Y', 79, 0.1336806},
    {'Y', 80, 0.003785412},  {'I', 515, 0.01666667},
    {'I', 157, 1.0},         {'I', 48, 0.293071},
    {'I', 49, 0.000293071},  {'I', 51, 0.3926652},
    {'I', 52, 0.08333331},   {'Z', 20, 1.0},
    {'Z', 147, 0.001},       {'Z', 148, 0.000001},
    {'Z', 19, 0.000293071},  {'Z', 146, 0.000000293071},
    {'Z', 17, 1.055056},     {'Z', 126, 0.001055056},
}};

// The whole text must be a decimal integer within [lowest, highest], with no sign '+', spaces or
// trailing characters. `value` is untouched on failure.
bool ParseWhole(std::string_view text, long lowest, long highest, long& value) {
    long parsed = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    if (parsed < lowest || parsed > highest) return false;
    value = parsed;
    return true;
}

template <class Int>
bool ParseSmall(std::string_view text, long lowest, long highest, Int& value) {
    long parsed = 0;
    if (!ParseWhole(text, lowest, highest, parsed)) return false;
    value = static_cast<Int>(parsed);
    return true;
}

bool ParseDecimal(std::string_view text, double& value) {
    double parsed = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Infinity and NaN are refused.
    if (ec != std::errc() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

std::string Fixed(double value, int decimals) {
    std::array<char, 64> text{};
    // Fixed notation with `decimals` places. Example: Fixed(21.5, 2) is "21.50".
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value,
                                   std::chars_format::fixed, decimals)
                         .ptr;
    return std::string(text.data(), end);
}

}  // namespace

DuneNetSimulator::DuneNetSimulator() : DuneSimulator(DuneVariant::Modbus) {
    // ListReply scales the flow total twice for version 01.002. This model defaults its pulse
    // source to "volume".
    version = "01.003";
    meter.pulseSource = "volume";
}

double DuneNetSimulator::InletCelsius() const {
    // The stored Fahrenheit is converted, then the Celsius correction is added. Example: 68 F with
    // correction 0.5 gives 20.5.
    return (meter.inletF - 32.0) / 1.8 + net.t1Correction;
}

double DuneNetSimulator::OutletCelsius() const {
    return (meter.outletF - 32.0) / 1.8 + net.t2Correction;
}

std::string DuneNetSimulator::handleCommand(const std::string& command, Duration now) {
    if (command == "list") return ListReply(now);
    if (command == "T")
        return "\r\nT1=" + Fixed(InletCelsius(), 2) + "\r\nT2=" + Fixed(OutletCelsius(), 2) +
               "\r\n";
    if (command == "1" || command == "2")
        return "\r\nC=" + Fixed(command == "1" ? net.t1Correction : net.t2Correction, 4) + "\r\n";
    // Only one-character keys are handled. nullopt passes the command on, true answers empty and
    // false answers "invalid".
    if (command.size() >= 2 && command[1] == '=') {
        if (const auto taken = AcceptNetSetting(command[0], std::string_view(command).substr(2)))
            return *taken ? std::string() : std::string(kRefused);
    }
    return DuneSimulator::handleCommand(command, now);
}

std::optional<bool> DuneNetSimulator::AcceptNetSetting(char key, std::string_view value) {
    DuneNetSettings& n = net;
    switch (key) {
        case 'L':
            return ParseSmall(value, 0, 2, n.protocol);
        case 'A':
            return ParseSmall(value, 0, 255, n.address);
        case 'B':
            return ParseSmall(value, 0, 3, n.bitRateCode);
        case 'X':
            return ParseSmall(value, 0, 255, n.maxMaster);
        case 'Q':
            return ParseSmall(value, 1, 2, n.modbusMode);
        case 'V':
            return ParseWhole(value, 0, 4194302, n.deviceId);
        case '!':
            // Names over 31 characters are refused, and an empty name is taken.
            if (value.size() > 31) return false;
            n.deviceName = std::string(value);
            return true;
        case '1':
            return ParseDecimal(value, n.t1Correction);
        case '2':
            return ParseDecimal(value, n.t2Correction);
        case 'T':
            // 62 selects Celsius and 64 Fahrenheit; any other code is refused.
            if (value != "62" && value != "64") return false;
            meter.tempUnits = value == "62" ? 'C' : 'F';
            return true;
        case 'P': {
            int source = 0;
            if (!ParseSmall(value, 0, 2, source)) return false;
            // Codes 0 to 2 map to volume, flow and energy.
            meter.pulseSource = source == 1 ? "flow" : source == 2 ? "energy" : "volume";
            return true;
        }
        case 'H':
        case 'Y':
        case 'I':
        case 'Z': {
            long code = 0;
            // Example: "Y=83" sets flowTotalFactor to 1.0. A code listed only under another key is
            // refused.
            if (!ParseWhole(value, 0, 65535, code)) return false;
            for (const UnitCode& unit : kUnitCodes) {
                if (unit.key != key || unit.code != code) continue;
                double& factor = key == 'H'   ? meter.flowRateFactor
                                 : key == 'Y' ? meter.flowTotalFactor
                                 : key == 'I' ? meter.energyRateFactor
                                              : meter.energyTotalFactor;
                factor = unit.factor;
                return true;
            }
            return false;
        }
        default:
            // Returns nullopt so handleCommand can hand the setting to the base handler.
            return std::nullopt;
    }
}

std::string DuneNetSimulator::ListReply(Duration now) const {
    const DuneMeter& m = meter;
    const bool celsius = m.tempUnits == 'C';
    // Starts from the corrected Celsius value, so the corrections also apply when listing in
    // Fahrenheit.
    const double inlet = celsius ? InletCelsius() : InletCelsius() * 1.8 + 32.0;
    const double outlet = celsius ? OutletCelsius() : OutletCelsius() * 1.8 + 32.0;
    // Firmware 01.002 reports its flow total scaled once more by the factor.
    double flowTotal = m.GallonsSinceReset(now) * m.flowTotalFactor;
    if (version == "01.002") flowTotal *= m.flowTotalFactor;
    std::string reply = "\r\nModel Dune BN/MB Energy Meter\r\nversion " + version;
    reply += Line("sensor=", m.sensor == 's' ? "sine" : "pulse");
    reply += Line("k=", DuneNumber(m.kFactor));
    reply += Line("o=", DuneNumber(m.offset));
    reply += Line("frequency filter coeff=", std::to_string(m.flowFilter));
    reply += Line("flow rate conversion coeff=", DuneNumber(m.flowRateFactor));
    reply += Line("filtered flow rate=", DuneNumber(m.FlowGpm(now) * m.flowRateFactor, 6));
    reply += Line("flow total conversion coeff=", DuneNumber(m.flowTotalFactor));
    reply += Line("flow total=", DuneNumber(flowTotal, 8));
    reply += Line("temp units=", std::string(1, m.tempUnits));
    reply += Line("Inlet temperature=", DuneNumber(inlet, 6));
    reply += Line("Outlet temperature=", DuneNumber(outlet, 6));
    reply += Line("method=", m.method);
    reply += Line("Temperature filter coeff=", std::to_string(m.energyFilter));
    reply += Line("energy rate conversion coeff=", DuneNumber(m.energyRateFactor));
    reply += Line("filtered energy rate=", DuneNumber(m.EnergyKbtuPerHour(now), 6));
    reply += Line("energy total conversion coeff=", DuneNumber(m.energyTotalFactor));
    reply += Line("energy total=", DuneNumber(m.BtuSinceReset(now) * m.energyTotalFactor, 8));
    reply += Line("spo driving source=", m.pulseSource);
    reply += Line("units/pulse=", DuneNumber(m.unitsPerPulse));
    reply += Line("pulse width=", std::to_string(m.pulseWidth));
    reply += Line("temp range=", std::to_string(m.tempRange));
    // Network settings are listed as their raw codes.
    reply += Line("network protocol=", std::to_string(net.protocol));
    reply += Line("address=", std::to_string(net.address));
    reply += Line("bit rate=", std::to_string(net.bitRateCode));
    reply += Line("bacnet device name=", net.deviceName);
    reply += Line("bacnet device id=", std::to_string(net.deviceId));
    reply += Line("bacnet max master=", std::to_string(net.maxMaster));
    reply += Line("modbus mode=", std::to_string(net.modbusMode));
    reply += Line("T1 correction=", Fixed(net.t1Correction, 4));
    reply += Line("T2 correction=", Fixed(net.t2Correction, 4));
    // The final CRLF closes the last line.
    return reply + "\r\n";
}

}  // namespace vantrel::sim
