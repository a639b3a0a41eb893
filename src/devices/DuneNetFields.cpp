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

double NumberOf(const FieldValue& value) {
    if (const double* d = std::get_if<double>(&value)) return *d;
    if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) return *i;
    return 0;
}

std::optional<std::string> NoRefusal(std::string_view, const FieldValue&) {
    return std::nullopt;
}

bool SameSingle(double a, double b) {
    return static_cast<float>(a) == static_cast<float>(b);
}

std::optional<FieldValue> ParseDecimal(std::string_view text) {
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return FieldValue(value);
}

std::optional<FieldValue> ParseWhole(std::string_view text) {
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return FieldValue(value);
}

// The range a network setting takes, by its key.
struct KeyRange {
    char key;
    std::int32_t lowest;
    std::int32_t highest;
};
constexpr std::array<KeyRange, 6> kRanges{{
    {'L', 0, 2},
    {'A', kDuneNetAddressMin, kDuneNetAddressMax},
    {'B', 0, 3},
    {'X', 0, kDuneNetMaxMasterMax},
    {'Q', 1, 2},
    {'V', 0, kDuneNetDeviceIdMax},
}};

const KeyRange* RangeOf(std::string_view key) {
    for (const KeyRange& range : kRanges)
        if (key.size() == 1 && key[0] == range.key) return &range;
    return nullptr;
}

// Whole numbers the instrument keeps in a byte or a BACnet instance number:
// a value beyond its range is refused rather than wrapped.
const FieldCodec kNetWholeSetting{
    &ParseWhole,
    [](std::string_view key, const FieldValue& v) -> std::optional<std::string> {
        const KeyRange* range = RangeOf(key);
        const double number = NumberOf(v);
        if (!range || (number >= range->lowest && number <= range->highest)) return std::nullopt;
        return "must be " + std::to_string(range->lowest) + " to " + std::to_string(range->highest);
    },
    [](std::string_view key, const FieldValue& v) {
        return std::string(key) + "=" + std::to_string(static_cast<std::int64_t>(NumberOf(v))) +
               "\r";
    },
    [](std::string_view, const FieldValue& sent, const FieldValue& read) {
        return NumberOf(sent) == NumberOf(read);
    },
    &NoRefusal,
};

// The BACnet device name: printable text the instrument's field holds.
const FieldCodec kDeviceNameSetting{
    [](std::string_view text) -> std::optional<FieldValue> {
        return FieldValue(std::string(text));
    },
    [](std::string_view, const FieldValue& v) -> std::optional<std::string> {
        const auto* text = std::get_if<std::string>(&v);
        if (!text) return "is no text";
        if (text->size() > kDuneNetDeviceNameLength)
            return "is longer than " + std::to_string(kDuneNetDeviceNameLength) + " characters";
        for (const char c : *text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return "holds a control character";
        return std::nullopt;
    },
    [](std::string_view key, const FieldValue& v) {
        const auto* text = std::get_if<std::string>(&v);
        return std::string(key) + "=" + (text ? *text : std::string()) + "\r";
    },
    [](std::string_view, const FieldValue& sent, const FieldValue& read) { return sent == read; },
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
// cut would change is refused.
const FieldCodec kCutFixedSetting{
    &ParseDecimal,
    [](std::string_view key, const FieldValue& v) -> std::optional<std::string> {
        if (FixedSettingKeepsValue(key, NumberOf(v))) return std::nullopt;
        return "is too large for the instrument's ten-character setting";
    },
    [](std::string_view key, const FieldValue& v) {
        return CutFixedSetting(key, NumberOf(v), DecimalsOf(key));
    },
    [](std::string_view key, const FieldValue& sent, const FieldValue& read) {
        return SameSingle(StoredCutFixed(key, NumberOf(sent)), NumberOf(read));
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
    [](std::string_view, const FieldValue& sent, const FieldValue& read) { return sent == read; },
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
        return std::string(key) + "=" + std::to_string(PulseSourceCode(v)) + "\r";
    },
    [](std::string_view, const FieldValue& sent, const FieldValue& read) {
        return PulseSourceCode(sent) == PulseSourceCode(read);
    },
    &NoRefusal,
};

// The table and row a unit factor selects, by the setting's key.
struct UnitChoice {
    const DuneUnitsTable* table;
    int row;
};

std::optional<UnitChoice> UnitOf(std::string_view key, double factor) {
    static const CDuneDevice tables{DriverContext{}};
    DuneRecord record;
    record.FlowRateFactor = record.FlowTotalFactor = record.EnergyRateFactor =
        record.EnergyTotalFactor = factor;
    if (key == "H") return UnitChoice{&tables.RateUnits(), tables.RateUnitsIndex(record)};
    if (key == "Y") return UnitChoice{&tables.TotalUnits(), tables.TotalUnitsIndex(record)};
    if (key == "I")
        return UnitChoice{&tables.EnergyRateUnits(), tables.EnergyRateUnitsIndex(record)};
    if (key == "Z")
        return UnitChoice{&tables.EnergyTotalUnits(), tables.EnergyTotalUnitsIndex(record)};
    return std::nullopt;
}

// A unit given by its conversion factor and sent as the unit's code. Only a
// factor of the unit table is taken (within a part in a thousand): a
// factor between two units would silently become one of them.
const FieldCodec kUnitFactorSetting{
    &ParseDecimal,
    [](std::string_view key, const FieldValue& v) -> std::optional<std::string> {
        const double factor = NumberOf(v);
        const auto unit = UnitOf(key, factor);
        if (!unit) return std::nullopt;
        const double rowFactor = (*unit->table)[static_cast<std::size_t>(unit->row)].factor;
        if (std::fabs(factor - rowFactor) <= rowFactor * 1e-3) return std::nullopt;
        std::string known;
        for (const DuneUnitsRow& row : *unit->table)
            known += (known.empty() ? "" : ", ") + row.name + " " + FieldValueText(row.factor);
        return "is no unit's factor (" + known + ")";
    },
    [](std::string_view key, const FieldValue& v) {
        const auto unit = UnitOf(key, NumberOf(v));
        const std::int32_t code =
            unit ? (*unit->table)[static_cast<std::size_t>(unit->row)].unitCode : 0;
        return std::string(key) + "=" + std::to_string(code) + "\r";
    },
    [](std::string_view key, const FieldValue& sent, const FieldValue& read) {
        const auto a = UnitOf(key, NumberOf(sent));
        const auto b = UnitOf(key, NumberOf(read));
        return a && b && a->row == b->row;
    },
    &NoRefusal,
};

struct NetField {
    std::string_view name;
    DuneFieldSetting setting;
};
const std::array<NetField, 16> kNetFields{{
    {"FlowRateFactor", {"H", &kUnitFactorSetting}},
    {"FlowTotalFactor", {"Y", &kUnitFactorSetting}},
    {"EnergyRateFactor", {"I", &kUnitFactorSetting}},
    {"EnergyTotalFactor", {"Z", &kUnitFactorSetting}},
    {"TempUnits", {"T", &kNetTempUnitsSetting}},
    {"PulseSource", {"P", &kNetPulseSourceSetting}},
    {"UnitsPerPulse", {"u", &kCutFixedSetting}},
    {"NetworkProtocol", {"L", &kNetWholeSetting}},
    {"NetworkAddress", {"A", &kNetWholeSetting}},
    {"BitRateCode", {"B", &kNetWholeSetting}},
    {"DeviceName", {"!", &kDeviceNameSetting}},
    {"DeviceId", {"V", &kNetWholeSetting}},
    {"MaxMaster", {"X", &kNetWholeSetting}},
    {"ModbusMode", {"Q", &kNetWholeSetting}},
    {"T1Correction", {"1", &kCutFixedSetting}},
    {"T2Correction", {"2", &kCutFixedSetting}},
}};

}  // namespace

std::optional<DuneFieldSetting> NetSettingOf(std::string_view field) {
    for (const NetField& f : kNetFields)
        if (f.name == field) return f.setting;
    return std::nullopt;
}
