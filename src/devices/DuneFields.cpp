// The Dune's records, field by field (the texts first, as in every record's
// JSON). The reads pick their keys by variant and firmware version
// (CDuneDevice.cpp), so the table carries no reply keys; it gives the names,
// the setting keys and the wire forms.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "devices/CDuneDevice.h"
#include "devices/FieldCodecs.h"

namespace {

using R = DuneRecord;

// An 8-bit field seen as a 32-bit integer by the common face.
template <std::uint8_t R::*Member>
constexpr RecordField<R> ByteField(std::string_view name, std::string_view settingKey = {},
                                   const FieldCodec* codec = nullptr,
                                   const AllowedValues* allowed = nullptr) {
    return {name,
            [](const R& r) { return FieldValue(std::int32_t{r.*Member}); },
            [](R& r, const FieldValue& v) {
                if (const auto* i = std::get_if<std::int32_t>(&v))
                    r.*Member = static_cast<std::uint8_t>(*i);
            },
            {},
            nullptr,
            settingKey,
            codec,
            allowed};
}

// Sensor input: 's' sine ("s=1"), 'p' pulse ("s=0").
const FieldCodec kSensorSetting{
    [](std::string_view text) -> std::optional<FieldValue> {
        if (text == "s" || text == "p") return FieldValue(text[0]);
        return std::nullopt;
    },
    &NoRefusal,
    [](std::string_view key, const FieldValue& v) {
        const char* c = std::get_if<char>(&v);
        return SettingCommand(key, c && *c == 's' ? "1" : "0");
    },
    &SameValue,
    &NoRefusal,
};

// Temperature units: 'C' ("T=1") or 'F' ("T=0").
const FieldCodec kTempUnitsSetting{
    [](std::string_view text) -> std::optional<FieldValue> {
        if (text == "C" || text == "F") return FieldValue(text[0]);
        return std::nullopt;
    },
    &NoRefusal,
    [](std::string_view key, const FieldValue& v) {
        const char* c = std::get_if<char>(&v);
        return SettingCommand(key, c && *c == 'C' ? "1" : "0");
    },
    &SameValue,
    &NoRefusal,
};

bool IsEnergySource(const FieldValue& v) {
    const auto* text = std::get_if<std::string>(&v);
    return text && text->find("energy") != std::string::npos;
}

// What drives the scaled pulse output: a text holding "energy" ("P=0"),
// anything else the flow ("P=1").
const FieldCodec kPulseSourceSetting{
    [](std::string_view text) -> std::optional<FieldValue> {
        if (text == "flow" || text == "energy") return FieldValue(std::string(text));
        return std::nullopt;
    },
    &NoRefusal,
    [](std::string_view key, const FieldValue& v) {
        return SettingCommand(key, IsEnergySource(v) ? "0" : "1");
    },
    [](std::string_view, const FieldValue& sent, const FieldValue& read) {
        return IsEnergySource(sent) == IsEnergySource(read);
    },
    &NoRefusal,
};

std::string_view MethodCode(const FieldValue& v) {
    const auto* text = std::get_if<std::string>(&v);
    if (text && *text == "T1<T2") return "2";
    if (text && *text == "T2<T1") return "1";
    return "0";
}

// Energy calculation: "T1<T2" ("M=2"), "T2<T1" ("M=1"), else absolute ("M=0").
const FieldCodec kCalcMethodSetting{
    [](std::string_view text) -> std::optional<FieldValue> {
        if (text == "T1<T2" || text == "T2<T1" || text == "absolute")
            return FieldValue(std::string(text));
        return std::nullopt;
    },
    &NoRefusal,
    [](std::string_view key, const FieldValue& v) { return SettingCommand(key, MethodCode(v)); },
    [](std::string_view, const FieldValue& sent, const FieldValue& read) {
        return MethodCode(sent) == MethodCode(read);
    },
    &NoRefusal,
};

// Temperature sensor type: 0 10K thermistor, 1 1K RTD, 3 100 RTD; the
// instrument takes anything above 3 as 0.
const FieldCodec kTempRangeSetting{
    [](std::string_view text) -> std::optional<FieldValue> {
        if (text == "0" || text == "1" || text == "3")
            return FieldValue(std::int32_t{text[0] - '0'});
        return std::nullopt;
    },
    &NoRefusal,
    [](std::string_view key, const FieldValue& v) {
        const double range = NumberOf(v);
        return SettingCommand(
            key, range >= 0 && range <= 3 ? std::to_string(static_cast<int>(range)) : "0");
    },
    &SameValue,
    &NoRefusal,
};

// What the dialogs offer: the unit lists, filters 1 to 10, pulse widths of
// 50 to 5000 ms in steps of 50, the three sensor types, and units per pulse
// the five characters of its field (and of its seven-character command)
// hold, never negative.
constexpr AllowedValues kRateFactors{.rows = kDuneRateFactorRows};
constexpr AllowedValues kTotalFactors{.rows = kDuneTotalFactorRows};
constexpr AllowedValues kEnergyRateFactors{.rows = kDuneEnergyRateFactorRows};
constexpr AllowedValues kEnergyTotalFactors{.rows = kDuneEnergyTotalFactorRows};
constexpr AllowedValues kFilters{.min = 1, .max = 10, .step = 1};
constexpr AllowedValues kPulseWidths{.min = 50, .max = 5000, .step = 50, .unit = "ms"};
constexpr AllowedValues kTempRanges{.rows = kDuneTempRangeRows};
constexpr AllowedValues kUnitsPerPulse{.min = 0, .max = 99999};
// The DuneN2's units per pulse is a float: what the field's eight
// characters hold.
constexpr AllowedValues kN2UnitsPerPulse{.min = 0, .max = 99999999};

template <auto Member>
constexpr RecordField<R> SettingField(std::string_view name, std::string_view key,
                                      const FieldCodec* codec,
                                      const AllowedValues* allowed = nullptr) {
    return Field<Member>(name, {}, nullptr, key, codec, allowed);
}

const std::array<RecordField<R>, 37> kFields{{
    Field<&R::ModelText>("ModelText"),
    Field<&R::Version>("Version"),
    ByteField<&R::N2Address>("N2Address"),
    ByteField<&R::NetworkAddress>("NetworkAddress"),
    SettingField<&R::InputType>("InputType", "s", &kSensorSetting),
    SettingField<&R::KFactor>("KFactor", "k", &kFixedPointSetting),
    SettingField<&R::Offset>("Offset", "o", &kFixedPointSetting),
    SettingField<&R::FlowFilter>("FlowFilter", "F", &kWholeNumberSetting, &kFilters),
    SettingField<&R::FlowRateFactor>("FlowRateFactor", "H", &kScientificSetting, &kRateFactors),
    Field<&R::FlowRate>("FlowRate"),
    SettingField<&R::FlowTotalFactor>("FlowTotalFactor", "Y", &kScientificSetting, &kTotalFactors),
    Field<&R::FlowTotal>("FlowTotal"),
    SettingField<&R::TempUnits>("TempUnits", "T", &kTempUnitsSetting),
    Field<&R::Temp1>("Temp1"),
    Field<&R::Temp2>("Temp2"),
    SettingField<&R::CalcMethod>("CalcMethod", "M", &kCalcMethodSetting),
    SettingField<&R::EnergyFilter>("EnergyFilter", "E", &kWholeNumberSetting, &kFilters),
    SettingField<&R::EnergyRateFactor>("EnergyRateFactor", "I", &kScientificSetting,
                                       &kEnergyRateFactors),
    Field<&R::EnergyRate>("EnergyRate"),
    SettingField<&R::EnergyTotalFactor>("EnergyTotalFactor", "Z", &kScientificSetting,
                                        &kEnergyTotalFactors),
    Field<&R::EnergyTotal>("EnergyTotal"),
    SettingField<&R::PulseSource>("PulseSource", "P", &kPulseSourceSetting),
    SettingField<&R::UnitsPerPulse>("UnitsPerPulse", "u", &kShortFixedSetting, &kUnitsPerPulse),
    SettingField<&R::PulseWidth>("PulseWidth", "w", &kWholeNumberSetting, &kPulseWidths),
    ByteField<&R::TempRange>("TempRange", "R", &kTempRangeSetting, &kTempRanges),
    ByteField<&R::NetworkProtocol>("NetworkProtocol"),
    ByteField<&R::BitRateCode>("BitRateCode"),
    Field<&R::DeviceName>("DeviceName"),
    Field<&R::DeviceId>("DeviceId"),
    ByteField<&R::MaxMaster>("MaxMaster"),
    ByteField<&R::ModbusMode>("ModbusMode"),
    Field<&R::FlowRateUnitCode>("FlowRateUnitCode"),
    Field<&R::EnergyRateUnitCode>("EnergyRateUnitCode"),
    Field<&R::FlowTotalUnitCode>("FlowTotalUnitCode"),
    Field<&R::EnergyTotalUnitCode>("EnergyTotalUnitCode"),
    Field<&R::T1Correction>("T1Correction"),
    Field<&R::T2Correction>("T2Correction"),
}};

// The order of a service-port write; the sensor type goes last, and only
// to firmware that has it.
constexpr std::array<std::string_view, 15> kWriteOrder{
    "Offset",          "KFactor",          "UnitsPerPulse",     "PulseWidth",
    "InputType",       "FlowFilter",       "EnergyFilter",      "FlowRateFactor",
    "FlowTotalFactor", "EnergyRateFactor", "EnergyTotalFactor", "PulseSource",
    "CalcMethod",      "TempUnits",        "TempRange"};

std::string SingleText(double value) {
    return DuneSingleText(static_cast<float>(value));
}

// N2 objects: floats in single precision, integers in 16 bits without their
// fraction.
const FieldCodec kN2FloatSetting{
    &ParseNumber,
    [](std::string_view, const FieldValue& v) -> std::optional<std::string> {
        if (!std::isfinite(NumberOf(v)) || std::fabs(NumberOf(v)) > 3.4e38)
            return "is not a number the instrument can take";
        return std::nullopt;
    },
    // Not the frame (DuneN2.cpp) but the number it carries.
    [](std::string_view key, const FieldValue& v) {
        return SettingCommand(key, SingleText(NumberOf(v)));
    },
    [](std::string_view, const FieldValue& sent, const FieldValue& read) {
        return SameInSinglePrecision(NumberOf(sent), NumberOf(read));
    },
    [](std::string_view, const FieldValue& v) -> std::optional<std::string> {
        const float kept = static_cast<float>(NumberOf(v));
        if (static_cast<double>(kept) == NumberOf(v)) return std::nullopt;
        return "is kept as " + SingleText(NumberOf(v)) + " (single precision)";
    },
    true,
};

const FieldCodec kN2IntegerSetting{
    &ParseNumber,
    [](std::string_view, const FieldValue& v) -> std::optional<std::string> {
        const double number = NumberOf(v);
        if (!(number > -1.0 && number < 65536.0))
            return FieldValueText(v) + " does not fit the instrument's 16-bit object";
        return std::nullopt;
    },
    [](std::string_view key, const FieldValue& v) {
        return SettingCommand(key, std::to_string(static_cast<int>(NumberOf(v))));
    },
    [](std::string_view, const FieldValue& sent, const FieldValue& read) {
        return std::trunc(NumberOf(sent)) == NumberOf(read);
    },
    [](std::string_view, const FieldValue& v) -> std::optional<std::string> {
        const double number = NumberOf(v);
        if (std::trunc(number) == number) return std::nullopt;
        return "goes out as " + std::to_string(static_cast<int>(number)) + " (whole numbers only)";
    },
};

using G = DuneDiagRecord;
const std::array<RecordField<G>, 14> kDiagFields{{
    Field<&G::SerialNumber>("SerialNumber"),
    Field<&G::InstantFlowRate>("InstantFlowRate"),
    Field<&G::TempUnits>("TempUnits"),
    Field<&G::InletTemp>("InletTemp"),
    Field<&G::OutletTemp>("OutletTemp"),
    Field<&G::InstantEnergyRate>("InstantEnergyRate"),
    Field<&G::T1Plus>("T1Plus"),
    Field<&G::ST1Plus>("ST1Plus"),
    Field<&G::T1Minus>("T1Minus"),
    Field<&G::T2Plus>("T2Plus"),
    Field<&G::ST2Plus>("ST2Plus"),
    Field<&G::T2Minus>("T2Minus"),
    Field<&G::T1Resistance>("T1Resistance"),
    Field<&G::T2Resistance>("T2Resistance"),
}};

}  // namespace

namespace {

// How the DuneN2's settings travel where that differs from the service
// port: floats in single precision, 16-bit integers.
struct N2Setting {
    std::string_view name;
    const FieldCodec* codec;
    const AllowedValues* allowed;  // null: as the service port's
};
constexpr std::array<N2Setting, 10> kN2Settings{{
    {"KFactor", &kN2FloatSetting, nullptr},
    {"Offset", &kN2FloatSetting, nullptr},
    {"UnitsPerPulse", &kN2FloatSetting, &kN2UnitsPerPulse},
    {"FlowRateFactor", &kN2FloatSetting, nullptr},
    {"FlowTotalFactor", &kN2FloatSetting, nullptr},
    {"EnergyRateFactor", &kN2FloatSetting, nullptr},
    {"EnergyTotalFactor", &kN2FloatSetting, nullptr},
    {"PulseWidth", &kN2IntegerSetting, nullptr},
    {"FlowFilter", &kN2IntegerSetting, nullptr},
    {"EnergyFilter", &kN2IntegerSetting, nullptr},
}};

}  // namespace

std::optional<DuneFieldSetting> DuneSettingOf(DuneVariantKind variant, std::string_view name) {
    const RecordField<DuneRecord>* field = FindField<DuneRecord>(name);
    if (!field) return std::nullopt;
    if (variant == DuneVariantKind::Net)
        if (const auto net = NetSettingOf(name)) return net;
    if (!field->IsSetting()) return std::nullopt;
    DuneFieldSetting setting{field->settingKey, field->codec, field->allowed};
    if (variant != DuneVariantKind::N2) return setting;
    // The N2 port has no sensor type setting.
    if (name == "TempRange") return std::nullopt;
    for (const N2Setting& n2 : kN2Settings) {
        if (n2.name != name) continue;
        setting.codec = n2.codec;
        if (n2.allowed) setting.allowed = n2.allowed;
    }
    return setting;
}

std::string DuneSingleText(float value) {
    if (!std::isfinite(value)) return FieldValueText(FieldValue(static_cast<double>(value)));
    // The shortest digits that read back as the same float, without an
    // exponent (the dialogs' fields take no "e").
    std::array<char, 64> text{};
    const auto [end, ec] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(text.data(), end)
                             : FieldValueText(FieldValue(static_cast<double>(value)));
}

std::span<const RecordField<DuneRecord>> RecordTraits<DuneRecord>::Fields() {
    return kFields;
}
std::span<const std::string_view> RecordTraits<DuneRecord>::WriteOrder() {
    return kWriteOrder;
}
std::span<const RecordField<DuneDiagRecord>> RecordTraits<DuneDiagRecord>::Fields() {
    return kDiagFields;
}
std::span<const std::string_view> RecordTraits<DuneDiagRecord>::WriteOrder() {
    return {};
}
