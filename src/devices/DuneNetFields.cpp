// How the Dune BN/MB's settings travel where they differ from the other
// Dunes: units chosen by their table row and sent as codes, three pulse
// sources, temperature units as 62 and 64, the longer units-per-pulse
// setting, the network settings with their ranges, and the corrections.
#include <array>
#include <charconv>
#include <cmath>

#include "devices/CDuneDevice.h"
#include "devices/FieldCodecs.h"

namespace {

using R = DuneRecord;

// The network settings the instrument keeps in a byte (all but the BACnet
// instance number, which is a whole number of its own): a value the byte
// cannot hold is refused rather than wrapped. What each setting takes
// beyond that is declared with it below.
bool IsByteSetting(std::string_view key) {
    return key != "V";
}

const FieldCodec kNetWholeSetting{
    &ParseInteger,
    [](std::string_view key, const FieldValue& v) -> std::optional<std::string> {
        const double number = NumberOf(v);
        if (!IsByteSetting(key) || (number >= 0 && number <= 255)) return std::nullopt;
        return "must be 0 to 255";
    },
    [](std::string_view key, const FieldValue& v) {
        return SettingCommand(key, std::to_string(static_cast<std::int64_t>(NumberOf(v))));
    },
    &SameNumber,
    &NoRefusal,
};

// The BACnet device name: printable text the instrument's field holds.
const FieldCodec kDeviceNameSetting{
    &ParseText,
    [](std::string_view, const FieldValue& v) -> std::optional<std::string> {
        const auto* text = std::get_if<std::string>(&v);
        if (!text) return "is no text";
        if (text->size() > kDuneNetDeviceNameLength)
            return "is longer than " + std::to_string(kDuneNetDeviceNameLength) + " characters";
        if (HoldsControlCharacter(*text)) return "holds a control character";
        return std::nullopt;
    },
    [](std::string_view key, const FieldValue& v) {
        const auto* text = std::get_if<std::string>(&v);
        return SettingCommand(key, text ? *text : std::string());
    },
    &SameValue,
    &NoRefusal,
};

// The decimals a cut fixed-point setting carries, by its key: the
// corrections four, the units per pulse three.
int DecimalsOf(std::string_view key) {
    return key == "u" ? 3 : 4;
}

// What the instrument keeps of a cut fixed-point setting.
double StoredCutFixed(std::string_view key, double value) {
    const std::string command = CutFixedSetting(key, value, DecimalsOf(key));
    const char* first = command.data() + key.size() + 1;
    double stored = 0;
    std::from_chars(first, command.data() + command.size() - 1, stored);
    return stored;
}

// "%0.4f" (or "%0.3f") cut to ten characters; a value whose integer part the
// cut would change (in the form the write gives it) is refused.
const FieldCodec kCutFixedSetting{
    &ParseNumber,
    [](std::string_view key, const FieldValue& v) -> std::optional<std::string> {
        if (FixedSettingKeepsValue(key, NumberOf(v), 10, DecimalsOf(key))) return std::nullopt;
        return "is too large for the instrument's ten-character setting";
    },
    [](std::string_view key, const FieldValue& v) {
        return CutFixedSetting(key, NumberOf(v), DecimalsOf(key));
    },
    [](std::string_view key, const FieldValue& sent, const FieldValue& read) {
        return SameInSinglePrecision(StoredCutFixed(key, NumberOf(sent)), NumberOf(read));
    },
    [](std::string_view key, const FieldValue& v) -> std::optional<std::string> {
        const double stored = StoredCutFixed(key, NumberOf(v));
        if (stored == NumberOf(v)) return std::nullopt;
        const std::string command = CutFixedSetting(key, NumberOf(v), DecimalsOf(key));
        return "goes out as " + command.substr(key.size() + 1, command.size() - key.size() - 2);
    },
};

// Temperature units: 'C' ("T=62") or 'F' ("T=64").
const FieldCodec kNetTempUnitsSetting{
    [](std::string_view text) -> std::optional<FieldValue> {
        if (text == "C" || text == "F") return FieldValue(text[0]);
        return std::nullopt;
    },
    &NoRefusal,
    [](std::string_view, const FieldValue& v) -> std::string {
        const char* c = std::get_if<char>(&v);
        return c && *c == 'C' ? "T=62\r" : "T=64\r";
    },
    &SameValue,
    &NoRefusal,
};

int PulseSourceCode(const FieldValue& v) {
    const auto* text = std::get_if<std::string>(&v);
    if (text && text->find("flow") != std::string::npos) return 1;
    if (text && text->find("energy") != std::string::npos) return 2;
    return 0;
}

// What drives the scaled pulse output: the flow ("P=1"), the energy ("P=2")
// or the volume ("P=0").
const FieldCodec kNetPulseSourceSetting{
    [](std::string_view text) -> std::optional<FieldValue> {
        if (text == "flow" || text == "energy" || text == "volume")
            return FieldValue(std::string(text));
        return std::nullopt;
    },
    &NoRefusal,
    [](std::string_view key, const FieldValue& v) {
        return SettingCommand(key, std::to_string(PulseSourceCode(v)));
    },
    [](std::string_view, const FieldValue& sent, const FieldValue& read) {
        return PulseSourceCode(sent) == PulseSourceCode(read);
    },
    &NoRefusal,
};

// The unit table of a factor setting, by its key.
struct UnitTable {
    std::span<const DuneUnitDef> units;
    std::span<const AllowedRow> rows;
};
UnitTable UnitsOf(std::string_view key) {
    if (key == "H") return {kDuneRateUnits, kDuneRateFactorRows};
    if (key == "Y") return {kDuneTotalUnits, kDuneTotalFactorRows};
    if (key == "I") return {kDuneEnergyRateUnits, kDuneEnergyRateFactorRows};
    return {kDuneEnergyTotalUnits, kDuneEnergyTotalFactorRows};
}

// The unit whose factor `factor` is; none for a factor no unit has.
std::optional<DuneUnitDef> UnitOf(std::string_view key, double factor) {
    const UnitTable table = UnitsOf(key);
    const auto row = DuneFactorRowOf(table.rows, factor);
    if (!row) return std::nullopt;
    return table.units[*row];
}

// A unit given by its conversion factor and sent as the unit's code. A
// factor no unit has has no code: nothing goes out for it, so the
// instrument keeps its own (the rows a user may choose are declared below).
const FieldCodec kUnitFactorSetting{
    &ParseNumber,
    &NoRefusal,
    [](std::string_view key, const FieldValue& v) -> std::string {
        const auto unit = UnitOf(key, NumberOf(v));
        if (!unit) return {};
        return SettingCommand(key, std::to_string(unit->unitCode));
    },
    [](std::string_view key, const FieldValue& sent, const FieldValue& read) {
        const auto a = UnitOf(key, NumberOf(sent));
        const auto b = UnitOf(key, NumberOf(read));
        if (!a || !b) return !a && !b && SameInSinglePrecision(NumberOf(sent), NumberOf(read));
        return a->unitCode == b->unitCode;
    },
    &NoRefusal,
};

// What the dialog offers: the unit lists, pulse widths of 10 to 100 ms by
// 10 and then 150 to 5000 ms by 50, units per pulse the eight characters of
// its field hold, the protocols, bit rates and Modbus framings of its lists,
// and the ranges of the network entries.
constexpr AllowedValues kRateFactors{.rows = kDuneRateFactorRows};
constexpr AllowedValues kTotalFactors{.rows = kDuneTotalFactorRows};
constexpr AllowedValues kEnergyRateFactors{.rows = kDuneEnergyRateFactorRows};
constexpr AllowedValues kEnergyTotalFactors{.rows = kDuneEnergyTotalFactorRows};
constexpr AllowedValues kCoarsePulseWidths{.min = 150, .max = 5000, .step = 50, .unit = "ms"};
constexpr AllowedValues kPulseWidths{
    .min = 10, .max = 100, .step = 10, .unit = "ms", .orElse = &kCoarsePulseWidths};
constexpr AllowedValues kUnitsPerPulse{.min = 0, .max = 99999999};
constexpr AllowedValues kProtocols{.rows = kDuneProtocolRows};
constexpr AllowedValues kAddresses{.min = 0, .max = kDuneNetAddressMax, .step = 1};
constexpr AllowedValues kBitRates{.rows = kDuneBitRateRows};
constexpr AllowedValues kMaxMasters{.min = 0, .max = kDuneNetMaxMasterMax, .step = 1};
constexpr AllowedValues kModbusModes{.rows = kDuneModbusModeRows};
constexpr AllowedValues kDeviceIds{.min = 0, .max = kDuneNetDeviceIdMax, .step = 1};

struct NetField {
    std::string_view name;
    DuneFieldSetting setting;
};
const std::array<NetField, 17> kNetFields{{
    {"FlowRateFactor", {"H", &kUnitFactorSetting, &kRateFactors}},
    {"FlowTotalFactor", {"Y", &kUnitFactorSetting, &kTotalFactors}},
    {"EnergyRateFactor", {"I", &kUnitFactorSetting, &kEnergyRateFactors}},
    {"EnergyTotalFactor", {"Z", &kUnitFactorSetting, &kEnergyTotalFactors}},
    {"TempUnits", {"T", &kNetTempUnitsSetting}},
    {"PulseSource", {"P", &kNetPulseSourceSetting}},
    {"UnitsPerPulse", {"u", &kCutFixedSetting, &kUnitsPerPulse}},
    {"PulseWidth", {"w", &kWholeNumberSetting, &kPulseWidths}},
    {"NetworkProtocol", {"L", &kNetWholeSetting, &kProtocols}},
    {"NetworkAddress", {"A", &kNetWholeSetting, &kAddresses}},
    {"BitRateCode", {"B", &kNetWholeSetting, &kBitRates}},
    {"DeviceName", {"!", &kDeviceNameSetting}},
    {"DeviceId", {"V", &kNetWholeSetting, &kDeviceIds}},
    {"MaxMaster", {"X", &kNetWholeSetting, &kMaxMasters}},
    {"ModbusMode", {"Q", &kNetWholeSetting, &kModbusModes}},
    {"T1Correction", {"1", &kCutFixedSetting}},
    {"T2Correction", {"2", &kCutFixedSetting}},
}};

}  // namespace

std::optional<DuneFieldSetting> NetSettingOf(std::string_view field) {
    for (const NetField& f : kNetFields)
        if (f.name == field) return f.setting;
    return std::nullopt;
}
