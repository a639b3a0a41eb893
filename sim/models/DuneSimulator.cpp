/*
 * Answers the Dune meter's service-port commands from a DuneMeter model and the chosen variant.
 * handleCommand dispatches each line: "list" and "diag" build multi-line replies from the meter's
 * live values, "totres" moves the totals' start to now, single letters query the network port, and
 * "key=value" lines go through AcceptSetting, which writes straight into meter. The variant sets
 * the firmware version. Through HasTempRange, that version decides whether "diag", "R=" and the
 * temp range line exist, and which key names "list" uses. Every reply line is a leading CRLF plus
 * key and value, and one CRLF closes each multi-line reply.
 */
#include "sim/models/DuneSimulator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace vantrel::sim {

namespace {

// The answer to every rejected command, framed like any other reply line.
constexpr std::string_view kRefused = "\r\ninvalid\r\n";
// Each line carries its own leading CRLF, so a reply is a chain of these plus one closing CRLF.
std::string Line(std::string_view key, std::string_view value) {
    return "\r\n" + std::string(key) + std::string(value);
}

// Temperatures are kept in °F; 'C' converts them, and any other unit code passes °F through
// unchanged. Example: 140 °F gives 60 °C and 122 °F gives 50 °C.
double ToUnits(double fahrenheit, char units) {
    return units == 'C' ? (fahrenheit - 32.0) * 5.0 / 9.0 : fahrenheit;
}

// Only BACnet and Modbus get an identification line of their own; Plain, LonWorks and N2 share the
// generic one.
std::string_view Identity(DuneVariant variant) {
    switch (variant) {
        case DuneVariant::Bacnet:
            return "Model DuneBACnet Energy Meter";
        case DuneVariant::Modbus:
            return "Model DuneModBus Energy Meter";
        default:
            return "Model Dune Energy Meter";
    }
}

// HasTempRange and ListReply's key names use the version chosen here. "2.10" and "3.02" parse
// above 2, but "2.000" parses to exactly 2.
std::string_view FirmwareOf(DuneVariant variant) {
    switch (variant) {
        case DuneVariant::LonWorks:
            return "2.000";
        case DuneVariant::Bacnet:
        case DuneVariant::Modbus:
            return "3.02";
        default:
            return "2.10";
    }
}

// The value is written only on a successful, finite parse, so a refused setting leaves its field
// as it was.
bool ParseNumber(std::string_view text, double& value) {
    double parsed = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

// Rounds to the nearest whole number and refuses magnitudes above one million, which keeps the int
// conversion in range: "49.5" becomes 50.
bool ParseWhole(std::string_view text, int& value) {
    double parsed = 0;
    if (!ParseNumber(text, parsed) || std::fabs(parsed) > 1e6) return false;
    value = static_cast<int>(std::lround(parsed));
    return true;
}

// Exactly one character, a decimal digit: "10" and "" are refused, while any digit 0 to 9 passes
// even where only some of them have a meaning.
bool ParseFlag(std::string_view text, int& flag) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '9') return false;
    flag = text[0] - '0';
    return true;
}

}  // namespace

// Zero and non-finite values print as "0.0", since log10 gives no usable magnitude for them.
std::string DuneNumber(double value, int precision) {
    if (value == 0.0 || !std::isfinite(value)) return "0.0";
    // Fixed point with `precision` significant digits, at most 12 decimals.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // Example at precision 7: 42.0 has magnitude 1, so 5 decimals and "42.00000"; 0.5735 has
    // magnitude -1, so 7 decimals and "0.5735000"; 1e9 would need -3 decimals and is clamped to 0.
    const int decimals = std::clamp(precision - 1 - magnitude, 0, 12);
    // Room for the widest fixed text of a double: about 309 integer digits plus a sign, a point
    // and 12 decimals.
    std::array<char, 400> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value,
                                   std::chars_format::fixed, decimals)
                         .ptr;
    return std::string(text.data(), end);
}

// Flow swings sinusoidally around flowMean by flowSwing over flowPeriod. With the defaults, 20 s
// into the 80 s period gives 42 + 4 = 46 gpm.
double DuneMeter::FlowGpm(Duration now) const {
    const double t = std::chrono::duration<double>(now).count();
    const double period = std::chrono::duration<double>(flowPeriod).count();
    return flowMean + flowSwing * std::sin(2 * std::numbers::pi * t / period);
}

double DuneMeter::InletTemp() const {
    return ToUnits(inletF, tempUnits);
}

double DuneMeter::OutletTemp() const {
    return ToUnits(outletF, tempUnits);
}

// The absolute difference makes the rate the same whichever side is hotter. The defaults give 500
// × 42 × 18 / 1000 = 378 at mean flow.
double DuneMeter::EnergyKbtuPerHour(Duration now) const {
    // Water: 500 Btu per hour for each gpm and degree Fahrenheit.
    return 500.0 * FlowGpm(now) * std::fabs(inletF - outletF) / 1000.0;
}

// Totals grow at the mean flow, not at the swinging instantaneous one. For example, 90 s after a
// reset at 42 gpm gives 63 gallons.
double DuneMeter::GallonsSinceReset(Duration now) const {
    return flowMean * std::chrono::duration<double>(now - totalsSince).count() / 60.0;
}

// Uses the same mean-flow basis in Btu: one hour at the defaults is 500 × 42 × 18 = 378000.
double DuneMeter::BtuSinceReset(Duration now) const {
    const double hours = std::chrono::duration<double>(now - totalsSince).count() / 3600.0;
    return 500.0 * flowMean * std::fabs(inletF - outletF) * hours;
}

// The version follows the variant from construction on, and the expected line speed comes from the
// model table's Dune entry.
DuneSimulator::DuneSimulator(DuneVariant variant)
    : version(FirmwareOf(variant)), variant_(variant) {
    faults.expectedBaud = InfoOf(kModel).baud;
}

// Changing the variant overwrites any version set by hand.
void DuneSimulator::SetVariant(DuneVariant variant) {
    variant_ = variant;
    version = FirmwareOf(variant);
}

// BACnet and Modbus always have a temp range. Other variants go by the parsed version: "2.10" is
// 2.1, above 2, so yes; LonWorks's "2.000" is exactly 2, so no.
bool DuneSimulator::HasTempRange() const {
    if (variant_ == DuneVariant::Bacnet || variant_ == DuneVariant::Modbus) return true;
    double v = 0;
    ParseNumber(version, v);
    return v > 2.0;
}

// The whole words are matched before the single-letter and key=value forms. A single letter on a
// meter without a network port, or text shorter than three characters or without '=' second, gets
// kRefused.
std::string DuneSimulator::handleCommand(const std::string& command, Duration now) {
    if (command == "list") return ListReply(now);
    if (command == "diag") return HasTempRange() ? DiagReply(now) : std::string(kRefused);
    // Resets both totals at once by moving their common start to now, with an empty reply.
    if (command == "totres") {
        meter.totalsSince = now;
        return {};
    }
    if (command.size() == 1 && HasNetworkPort() &&
        std::string_view("ABQ").find(command[0]) != std::string_view::npos)
        return NetworkPortReply(command[0]);
    if (command.size() < 3 || command[1] != '=') return std::string(kRefused);
    // Settings are not acknowledged; only one the instrument cannot take
    // gets an answer.
    return AcceptSetting(command[0], std::string_view(command).substr(2)) ? std::string()
                                                                          : std::string(kRefused);
}

bool DuneSimulator::HasNetworkPort() const {
    return variant_ == DuneVariant::Bacnet || variant_ == DuneVariant::Modbus;
}

// bitRateCode is clamped to 0 to 3 before indexing kRates. Any modbusMode other than 2 reads as
// ASCII. With the defaults, "A" answers "\r\nA=17\r\n".
std::string DuneSimulator::NetworkPortReply(char key) const {
    static constexpr std::array<std::string_view, 4> kRates{"9600", "19200", "38400", "76800"};
    std::string value;
    if (key == 'A')
        value = std::to_string(meter.networkAddress);
    else if (key == 'B')
        value = kRates[static_cast<std::size_t>(std::clamp(meter.bitRateCode, 0, 3))];
    else
        value = meter.modbusMode == 2 ? "RTU" : "ASCII";
    return Line(std::string(1, key) + "=", value) + "\r\n";
}

// Each key maps through a member pointer to its DuneMeter field and allowed range. A meter without
// a network port refuses all three. The value is rounded first, so "B=2.6" stores 3, while "A=0"
// or "Q=3" is refused and leaves the field unchanged.
bool DuneSimulator::AcceptNetworkSetting(char key, std::string_view value) {
    int number = 0;
    if (!HasNetworkPort() || !ParseWhole(value, number)) return false;
    const struct {
        char key;
        int lowest, highest;
        int DuneMeter::*setting;
    } kSettings[] = {
        {'A', 1, 255, &DuneMeter::networkAddress},
        {'B', 0, 3, &DuneMeter::bitRateCode},
        {'Q', 1, 2, &DuneMeter::modbusMode},
    };
    for (const auto& s : kSettings) {
        if (s.key != key) continue;
        if (number < s.lowest || number > s.highest) return false;
        meter.*s.setting = number;
        return true;
    }
    return false;
}

// Returns whether the setting was taken; handleCommand turns false into kRefused. Numeric keys
// write straight into meter on a good parse. Flag keys map one digit to the stored form, and
// digits other than the named ones fall to a default choice.
bool DuneSimulator::AcceptSetting(char key, std::string_view value) {
    DuneMeter& m = meter;
    int flag = 0;
    switch (key) {
        case 'A':
        case 'B':
        case 'Q':
            return AcceptNetworkSetting(key, value);
        case 'o':
            return ParseNumber(value, m.offset);
        case 'k':
            return ParseNumber(value, m.kFactor);
        case 'u':
            return ParseNumber(value, m.unitsPerPulse);
        case 'w':
            return ParseWhole(value, m.pulseWidth);
        case 'F':
            return ParseWhole(value, m.flowFilter);
        case 'E':
            return ParseWhole(value, m.energyFilter);
        case 'H':
            return ParseNumber(value, m.flowRateFactor);
        case 'Y':
            return ParseNumber(value, m.flowTotalFactor);
        case 'I':
            return ParseNumber(value, m.energyRateFactor);
        case 'Z':
            return ParseNumber(value, m.energyTotalFactor);
        // Only 1 selects sine; every other digit selects pulse.
        case 's':
            if (!ParseFlag(value, flag)) return false;
            m.sensor = flag == 1 ? 's' : 'p';
            return true;
        case 'P':
            if (!ParseFlag(value, flag)) return false;
            m.pulseSource = flag == 0 ? "energy" : "flow";
            return true;
        case 'M':
            if (!ParseFlag(value, flag)) return false;
            // 2 and 1 pick an ordering; 0 and 3 to 9 all mean absolute.
            m.method = flag == 2 ? "T1<T2" : flag == 1 ? "T2<T1" : "absolute";
            return true;
        case 'T':
            if (!ParseFlag(value, flag)) return false;
            m.tempUnits = flag == 1 ? 'C' : 'F';
            return true;
        // Refused outright on firmware without a temp range; digits 4 to 9 store 0.
        case 'R':
            if (!HasTempRange() || !ParseFlag(value, flag)) return false;
            m.tempRange = flag <= 3 ? flag : 0;
            return true;
        default:
            return false;
    }
}

std::string DuneSimulator::ListReply(Duration now) const {
    const DuneMeter& m = meter;
    // Old names need both no temp range and a version parsing below 2. None of FirmwareOf's
    // versions qualify, so only a version set by hand, such as "1.90", selects them.
    const bool oldNames = !HasTempRange() && [this] {
        double v = 0;
        ParseNumber(version, v);
        return v < 2.0;
    }();
    // The plain meter and its network-port siblings report the energy rate
    // in thousand Btu per hour; the LonWorks meter in its own unit.
    const double energyRate = variant_ == DuneVariant::LonWorks
                                  ? m.EnergyKbtuPerHour(now) * m.energyRateFactor
                                  : m.EnergyKbtuPerHour(now);
    // The identification and version lines come before the settings, and each later line adds its
    // own leading CRLF.
    std::string reply = "\r\n" + std::string(Identity(variant_)) + "\r\n" + "version " + version;
    reply += Line("sensor=", m.sensor == 's' ? "sine" : "pulse");
    reply += Line("k=", DuneNumber(m.kFactor));
    reply += Line("o=", DuneNumber(m.offset));
    reply += Line(oldNames ? "flow filter coeff=" : "frequency filter coeff=",
                  std::to_string(m.flowFilter));
    reply += Line("flow rate conversion coeff=", DuneNumber(m.flowRateFactor));
    // Live values are scaled by their conversion factors. Precision 6 for rates and 8 for totals
    // sets the significant digits shown.
    reply += Line("filtered flow rate=", DuneNumber(m.FlowGpm(now) * m.flowRateFactor, 6));
    reply += Line("flow total conversion coeff=", DuneNumber(m.flowTotalFactor));
    reply += Line("flow total=", DuneNumber(m.GallonsSinceReset(now) * m.flowTotalFactor, 8));
    reply += Line("temp units=", std::string(1, m.tempUnits));
    reply += Line(oldNames ? "temp1=" : "Inlet temperature=", DuneNumber(m.InletTemp(), 5));
    reply += Line(oldNames ? "temp2=" : "Outlet temperature=", DuneNumber(m.OutletTemp(), 5));
    reply += Line("method=", m.method);
    reply += Line(oldNames ? "energy filter coeff=" : "Temperature filter coeff=",
                  std::to_string(m.energyFilter));
    reply += Line("energy rate conversion coeff=", DuneNumber(m.energyRateFactor));
    reply += Line("filtered energy rate=", DuneNumber(energyRate, 6));
    reply += Line("energy total conversion coeff=", DuneNumber(m.energyTotalFactor));
    reply += Line("energy total=", DuneNumber(m.BtuSinceReset(now) * m.energyTotalFactor, 8));
    reply += Line("spo driving source=", m.pulseSource);
    reply += Line("units/pulse=", DuneNumber(m.unitsPerPulse));
    reply += Line("pulse width=", std::to_string(m.pulseWidth));
    // Present only where HasTempRange holds, the same condition under which "R=" is taken.
    if (HasTempRange()) reply += Line("temp range=", std::to_string(m.tempRange));
    return reply + "\r\n";
}

std::string DuneSimulator::DiagReply(Duration now) const {
    const DuneMeter& m = meter;
    // Sensor counts: a thermistor reads high counts, an RTD low ones; an
    // open input runs off the end of its range.
    const bool rtd = m.tempRange == 1 || m.tempRange == 3;
    // Worked example for an RTD: connected 21000 gives T2+ 21340, ST2+ 21328 and T1- 10500. An
    // open inlet puts 400 in T1+ and 388 in ST1+, while T1- still derives from the connected
    // count.
    const int connected = rtd ? 21000 : 512000;
    const int open = rtd ? 400 : 1040000;
    const int t1 = m.inletSensorOpen ? open : connected;
    std::string reply = "\r\nDune diagnostics";
    reply += Line("serial num=", serialNumber);
    reply += Line("instant flow rate=", DuneNumber(m.FlowGpm(now), 6));
    reply += Line("temp units=", std::string(1, m.tempUnits));
    reply += Line("Inlet temperature=", DuneNumber(m.InletTemp(), 5));
    reply += Line("Outlet temperature=", DuneNumber(m.OutletTemp(), 5));
    reply += Line("instant energy rate=", DuneNumber(m.EnergyKbtuPerHour(now), 6));
    reply += Line("T1+=", std::to_string(t1));
    reply += Line("ST1+=", std::to_string(t1 - 12));
    reply += Line("T1-=", std::to_string(connected / 2));
    reply += Line("T2+=", std::to_string(connected + 340));
    reply += Line("ST2+=", std::to_string(connected + 328));
    reply += Line("T2-=", std::to_string(connected / 2));
    // Resistances are fixed per sensor type and do not follow the reported temperatures.
    reply += Line("T1resistance=", DuneNumber(rtd ? 1180.0 : 3240.0, 6));
    reply += Line("T2resistance=", DuneNumber(rtd ? 1090.0 : 4910.0, 6));
    return reply + "\r\n";
}

}  // namespace vantrel::sim
