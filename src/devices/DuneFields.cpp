// The Dune's records, field by field (the texts first, as in every record's
// JSON). The reads pick their keys by variant and firmware version
// (CDuneDevice.cpp), so the table carries no reply keys; it gives the names,
// the setting keys and the wire forms.
#include <array>
#include <cmath>
#include <cstdint>

#include "devices/CDuneDevice.h"
#include "devices/FieldCodecs.h"

namespace {

using R = DuneRecord;

// An 8-bit field seen as a 32-bit integer by the common face.
template <std::uint8_t R::*Member>
constexpr RecordField<R> ByteField(std::string_view name, std::string_view settingKey = {},
                                   const FieldCodec* codec = nullptr, std::string_view takes = {}) {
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
            takes};
}

double NumberOf(const FieldValue& value) {
    if (const double* d = std::get_if<double>(&value)) return *d;
    if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) return *i;
    return 0;
}

bool SameValue(std::string_view, const FieldValue& sent, const FieldValue& read) {
    return sent == read;
}
std::optional<std::string> NoRefusal(std::string_view, const FieldValue&) {
    return std::nullopt;
}

std::string Setting(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + std::string(value) + "\r";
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
        return Setting(key, c && *c == 's' ? "1" : "0");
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
        return Setting(key, c && *c == 'C' ? "1" : "0");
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
        return Setting(key, IsEnergySource(v) ? "0" : "1");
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
    [](std::string_view key, const FieldValue& v) { return Setting(key, MethodCode(v)); },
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
        return Setting(key,
                       range >= 0 && range <= 3 ? std::to_string(static_cast<int>(range)) : "0");
    },
    &SameValue,
    &NoRefusal,
};

const std::array<RecordField<R>, 37> kFields{{
    Field<&R::ModelText>("ModelText"),
    Field<&R::Version>("Version"),
    ByteField<&R::N2Address>("N2Address"),
    ByteField<&R::NetworkAddress>("NetworkAddress"),
    Field<&R::InputType>("InputType", {}, nullptr, "s", &kSensorSetting, "s or p"),
    Field<&R::KFactor>("KFactor", {}, nullptr, "k", &kFixedPointSetting),
    Field<&R::Offset>("Offset", {}, nullptr, "o", &kFixedPointSetting),
    Field<&R::FlowFilter>("FlowFilter", {}, nullptr, "F", &kWholeNumberSetting, "1-10"),
    Field<&R::FlowRateFactor>("FlowRateFactor", {}, nullptr, "H", &kScientificSetting,
                              "the unit's factor"),
    Field<&R::FlowRate>("FlowRate"),
    Field<&R::FlowTotalFactor>("FlowTotalFactor", {}, nullptr, "Y", &kScientificSetting,
                               "the unit's factor"),
    Field<&R::FlowTotal>("FlowTotal"),
    Field<&R::TempUnits>("TempUnits", {}, nullptr, "T", &kTempUnitsSetting, "F or C"),
    Field<&R::Temp1>("Temp1"),
    Field<&R::Temp2>("Temp2"),
    Field<&R::CalcMethod>("CalcMethod", {}, nullptr, "M", &kCalcMethodSetting,
                          "T1<T2, T2<T1 or absolute"),
    Field<&R::EnergyFilter>("EnergyFilter", {}, nullptr, "E", &kWholeNumberSetting, "1-10"),
    Field<&R::EnergyRateFactor>("EnergyRateFactor", {}, nullptr, "I", &kScientificSetting,
                                "the unit's factor"),
    Field<&R::EnergyRate>("EnergyRate"),
    Field<&R::EnergyTotalFactor>("EnergyTotalFactor", {}, nullptr, "Z", &kScientificSetting,
                                 "the unit's factor"),
    Field<&R::EnergyTotal>("EnergyTotal"),
    Field<&R::PulseSource>("PulseSource", {}, nullptr, "P", &kPulseSourceSetting, "flow or energy"),
    Field<&R::UnitsPerPulse>("UnitsPerPulse", {}, nullptr, "u", &kShortFixedSetting, "up to 99999"),
    Field<&R::PulseWidth>("PulseWidth", {}, nullptr, "w", &kWholeNumberSetting, "ms"),
    ByteField<&R::TempRange>("TempRange", "R", &kTempRangeSetting, "0, 1 or 3"),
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

std::optional<FieldValue> ParseFinite(std::string_view text) {
    const auto value = kScientificSetting.parse(text);
    return value;
}

bool SameSingle(double a, double b) {
    return static_cast<float>(a) == static_cast<float>(b);
}

// N2 objects: floats in single precision, integers in 16 bits without their
// fraction.
const FieldCodec kN2FloatSetting{
    &ParseFinite,
    [](std::string_view, const FieldValue& v) -> std::optional<std::string> {
        if (!std::isfinite(NumberOf(v)) || std::fabs(NumberOf(v)) > 3.4e38)
            return "is not a number the instrument can take";
        return std::nullopt;
    },
    [](std::string_view key, const FieldValue& v) {
        return Setting(key, std::to_string(static_cast<float>(NumberOf(v))));
    },
    [](std::string_view, const FieldValue& sent, const FieldValue& read) {
        return SameSingle(NumberOf(sent), NumberOf(read));
    },
    &NoRefusal,
};

const FieldCodec kN2IntegerSetting{
    &ParseFinite,
    [](std::string_view, const FieldValue& v) -> std::optional<std::string> {
        const double number = NumberOf(v);
        if (!(number > -1.0 && number < 65536.0))
            return FieldValueText(v) + " does not fit the instrument's 16-bit object";
        return std::nullopt;
    },
    [](std::string_view key, const FieldValue& v) {
        return Setting(key, std::to_string(static_cast<int>(NumberOf(v))));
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

const FieldCodec* N2CodecOf(std::string_view field) {
    for (const std::string_view name : {"KFactor", "Offset", "UnitsPerPulse", "FlowRateFactor",
                                        "FlowTotalFactor", "EnergyRateFactor", "EnergyTotalFactor"})
        if (field == name) return &kN2FloatSetting;
    for (const std::string_view name : {"PulseWidth", "FlowFilter", "EnergyFilter"})
        if (field == name) return &kN2IntegerSetting;
    return nullptr;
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
