// The Grove Battery's record, field by field. The parameter and status
// reads look for different keys (see CGroveBatteryDevice.cpp).
#include <array>
#include <cmath>

#include "devices/CGroveBatteryDevice.h"
#include "devices/FieldCodecs.h"
#include "devices/GroveCodecs.h"

namespace {

using R = GroveBatteryRecord;

// What the dialog offers: its lists, and a whole pulse volume the eight
// characters of its command carry.
constexpr AllowedValues kRateUnitRows{.rows = kBatteryRateUnitRows};
constexpr AllowedValues kTotalUnitRows{.rows = kBatteryTotalUnitRows};
constexpr AllowedValues kDisplayModes{.rows = kBatteryDisplayModeRows};
constexpr AllowedValues kPulseWidths{.rows = kBatteryPulseWidthRows, .unit = "ms"};
constexpr AllowedValues kPulseVolumes{.min = 0, .max = kBatteryMaxPulseVolume, .step = 1};

// The pulse volume is a whole unsigned number; the table shows it as a
// number and the codec refuses what the wire form cannot carry.
constexpr RecordField<R> kPulseVolumeField{
    "PulseVolume",
    [](const R& r) { return FieldValue(static_cast<double>(r.PulseVolume)); },
    [](R& r, const FieldValue& v) {
        const double* number = std::get_if<double>(&v);
        if (number && *number >= 0 && *number <= kBatteryMaxPulseVolume)
            r.PulseVolume = static_cast<std::uint32_t>(*number);
    },
    "\r\nx=",
    [](std::string_view text) {
        const double value = LeadingDecimal(text);
        // A reply outside the unsigned range reads as 0 rather than wrapping.
        return FieldValue(value >= 0 && value <= 4294967295.0 ? std::floor(value) : 0.0);
    },
    "x",
    &kBatteryPulseVolumeSetting,
    &kPulseVolumes,
};

FieldValue DecimalInteger(std::string_view text) {
    return LeadingIntegerValue(text);
}

const std::array<RecordField<R>, 13> kFields{{
    Field<&R::ModelText>("ModelText"),
    Field<&R::Version>("Version", "\r\nv", &TextValue),
    Field<&R::KFactor>("KFactor", "\r\nk=", &LeadingDecimalValue, "k", &kBatteryFixedPointSetting),
    Field<&R::Offset>("Offset", "\r\no=", &LeadingDecimalValue, "o", &kBatteryFixedPointSetting),
    Field<&R::ValueHash>("ValueHash", "\r\n#=", &LeadingDecimalValue),
    Field<&R::RateUnitRow>("RateUnitRow", "\r\nm=", &DecimalInteger, "m", &kBatteryDecimalSetting,
                           &kRateUnitRows),
    Field<&R::TotalUnitRow>("TotalUnitRow", "\r\ng=", &BatteryRowValue, "g", &kBatteryHexRowSetting,
                            &kTotalUnitRows),
    Field<&R::DisplayMode>("DisplayMode", "\r\nd=", &DecimalInteger, "d", &kBatteryDecimalSetting,
                           &kDisplayModes),
    Field<&R::PulseWidth>("PulseWidth", "\r\nw=", &BatteryPulseWidthValue, "w",
                          &kBatteryPulseWidthSetting, &kPulseWidths),
    kPulseVolumeField,
    Field<&R::ValueC>("ValueC", "\r\nc=", &LeadingDecimalValue),
    Field<&R::CurrentRate>("CurrentRate", "\r\nf=", &LeadingDecimalValue),
    Field<&R::Total>("Total", "\r\nt=", &DecimalInteger),
}};

constexpr std::array<std::string_view, 7> kWriteOrder{
    "DisplayMode", "TotalUnitRow", "RateUnitRow", "KFactor", "Offset", "PulseVolume", "PulseWidth"};

}  // namespace

std::span<const RecordField<GroveBatteryRecord>> RecordTraits<GroveBatteryRecord>::Fields() {
    return kFields;
}
std::span<const std::string_view> RecordTraits<GroveBatteryRecord>::WriteOrder() {
    return kWriteOrder;
}
