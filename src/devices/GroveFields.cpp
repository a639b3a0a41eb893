// The Grove's record, field by field. Which keys a read looks for depends on
// the variant (see CGroveDevice.cpp); the table gives every field's decoder
// and, for a setting, its command.
#include <array>

#include "devices/CGroveDevice.h"
#include "devices/FieldCodecs.h"
#include "devices/GroveCodecs.h"

namespace {

using R = GroveRecord;

// The variant as its code.
constexpr RecordField<R> kVariantField{
    "Variant",
    [](const R& r) { return FieldValue(static_cast<std::int32_t>(r.Variant)); },
    [](R& r, const FieldValue& v) {
        if (const std::int32_t* code = std::get_if<std::int32_t>(&v);
            code && *code >= 0 && *code <= 4)
            r.Variant = static_cast<GroveVariant>(*code);
    },
    {},
};

// What the dialog offers: its unit lists, its display modes (five with two
// flow directions, three otherwise), its output modes, pulse widths of 50 to
// 5000 ms in steps of 50, and a pulse volume the eight characters of its
// command carry.
constexpr AllowedValues kRateFactors{.rows = kRateRowsBySecondMinuteHour};
constexpr AllowedValues kTotalFactors{.rows = kGroveTotalUnitRows};
constexpr AllowedValues kAnyDisplayMode{.min = 0, .max = 4, .step = 1};
constexpr AllowedValues kBidiDisplayModes{.rows = kGroveBidiDisplayModes};
constexpr AllowedValues kDisplayModes{.rows = kGroveDisplayModes};
constexpr AllowedValues kOutputModes{.rows = kGroveOutputModes};
constexpr AllowedValues kPulseWidths{.min = 50, .max = 5000, .step = 50, .unit = "ms"};
constexpr AllowedValues kPulseVolumes{.min = 0, .max = 99999999};

// A Grove without a pulse output neither reads nor writes its pulse settings;
// they stay at 0.
constexpr AllowedRow kNoPulseOutputRows[] = {{0, "this Grove has no pulse output"}};
constexpr AllowedValues kNoPulseOutput{.rows = kNoPulseOutputRows};

template <const AllowedValues* Allowed>
const AllowedValues* UnlessNoPulseOutput(const R& record) {
    if (record.Variant != GroveVariant::Unidentified && !HasPulseOutput(record.Variant))
        return &kNoPulseOutput;
    return Allowed;
}

// A Grove that has not said what it is may have either list.
const AllowedValues* DisplayModesOf(const R& record) {
    if (IsBidirectional(record.Variant)) return &kBidiDisplayModes;
    if (record.Variant == GroveVariant::Unidentified) return &kAnyDisplayMode;
    return &kDisplayModes;
}

const std::array<RecordField<R>, 28> kFields{{
    Field<&R::ModelText>("ModelText"),
    kVariantField,
    Field<&R::Version>("Version", "\r\nv", &TextValue),
    Field<&R::ValueZ>("ValueZ", "\r\nz=", &LeadingIntegerValue),
    Field<&R::KFactor>("KFactor", "\r\nk=", &DeviceFloatValue, "k", &kFixedPointSetting),
    Field<&R::Offset>("Offset", "\r\no=", &DeviceFloatValue, "o", &kFixedPointSetting),
    Field<&R::RateFactor>("RateFactor", "\r\nm=", &DeviceFloatValue, "m", &kFixedPointSetting,
                          &kRateFactors),
    Field<&R::ValueI>("ValueI", "\r\ni=", &DeviceFloatValue),
    Field<&R::ValueN>("ValueN", "\r\nn=", &DeviceFloatValue),
    Field<&R::CurrentRate>("CurrentRate", "\r\nf=", &DeviceFloatValue),
    Field<&R::TotalFactor>("TotalFactor", "\r\ng=", &DeviceFloatValue, "g", &kFixedPointSetting,
                           &kTotalFactors),
    Field<&R::TotalA>("TotalA", "\r\ntotal=", &DeviceFloatValue),
    Field<&R::LcdMode>("LcdMode", "\r\nd=", &LeadingIntegerValue, "d", &kDecimalSetting,
                       &kAnyDisplayMode, &DisplayModesOf),
    Field<&R::ValueT>("ValueT", "\r\nt=", &DeviceFloatValue),
    Field<&R::Code4mA>("Code4mA", "\r\n4ma=", &Hex4Value),
    Field<&R::Code20mA>("Code20mA", "\r\n20ma=", &Hex4Value),
    Field<&R::Rate20mA>("Rate20mA", "\r\nh=", &DeviceFloatValue, "h", &kFixedPointSetting),
    Field<&R::Rate4mA>("Rate4mA", "\r\nl=", &DeviceFloatValue, "l", &kFixedPointSetting),
    Field<&R::PulseWidth>("PulseWidth", "\r\nw=", &DeviceFloatValue, "w", &kFixedPointSetting,
                          &kPulseWidths, &UnlessNoPulseOutput<&kPulseWidths>),
    Field<&R::PulseVolume>("PulseVolume", "\r\nx=", &DeviceFloatValue, "x", &kFixedPointSetting,
                           &kPulseVolumes, &UnlessNoPulseOutput<&kPulseVolumes>),
    Field<&R::ValueY>("ValueY", "\r\ny=", &DeviceFloatValue),
    Field<&R::OutputMode>("OutputMode", "\r\np=", &LeadingIntegerValue, "p", &kDecimalSetting,
                          &kOutputModes),
    Field<&R::ValueYB>("ValueYB", "\r\nyb=", &DeviceFloatValue),
    Field<&R::Direction>("Direction", "\r\ndirection=", &FirstCharacterValue),
    Field<&R::TotalB>("TotalB", "\r\ntotal_B=", &DeviceFloatValue),
    Field<&R::ValueE>("ValueE", "\r\ne=", &Hex4Value),
    Field<&R::LabelA>("LabelA", "\r\ndira=", &LabelValue, "+a", &kLabelSetting),
    Field<&R::LabelB>("LabelB", "\r\ndirb=", &LabelValue, "+b", &kLabelSetting),
}};

constexpr std::array<std::string_view, 12> kWriteOrder{
    "KFactor", "Offset",     "RateFactor", "TotalFactor", "LcdMode", "Rate20mA",
    "Rate4mA", "OutputMode", "PulseWidth", "PulseVolume", "LabelA",  "LabelB"};

}  // namespace

std::span<const RecordField<GroveRecord>> RecordTraits<GroveRecord>::Fields() {
    return kFields;
}
std::span<const std::string_view> RecordTraits<GroveRecord>::WriteOrder() {
    return kWriteOrder;
}
