// The Birch's record, field by field.
#include <array>

#include "devices/CBirchDevice.h"
#include "devices/FieldCodecs.h"
#include "devices/FlowMonitorCommon.h"

namespace {

// The InputType entry has an empty reply key, so its value comes from InputTypeFromReply given
// this model's own marker text.
FieldValue BirchInputType(std::string_view reply) {
    return FieldValue(InputTypeFromReply(reply, "\r\ns\r\n"));
}

// The Birch shows no reverse flow; -0 and a damaged (NaN) value read as 0 too.
FieldValue NotBelowZero(std::string_view text) {
    const double value = DecodeDeviceFloat(text);
    // value > 0.0 is false for -0.0, for every negative and for NaN, so all three become 0; for
    // example, -3.2 reads as 0.
    return FieldValue(value > 0.0 ? value : 0.0);
}

// The instrument reports its pulse unit as the plain byte 10, 20 or 30 but
// takes it back as the hex digits 0010, 0020, 0030.
FieldValue PulseUnitsFromReport(std::string_view text) {
    // 10, 20 and 30 map to the hex-named codes, so 20 becomes kPulseGallons (0x20). Any other byte
    // is kept as reported, so an unknown unit still shows its number.
    switch (const std::int32_t reported = FirstByte(text)) {
        case 10:
            return FieldValue(std::int32_t{kPulseCubicMeters});
        case 20:
            return FieldValue(std::int32_t{kPulseGallons});
        case 30:
            return FieldValue(std::int32_t{kPulseLiters});
        default:
            return FieldValue(reported);
    }
}

using R = BirchRecord;
// Each entry ties a record member to its name, its reply key and decoder. Settings also carry
// their command key and codec, plus either allowed values or a help text. Entries with no command
// key are read only.
const std::array<RecordField<R>, 15> kFields{{
    Field<&R::ModelText>("ModelText"),
    Field<&R::Version>("Version", "\r\nv", &TextValue),
    Field<&R::ValueZ>("ValueZ", "\r\nz=", &Hex4Value),
    Field<&R::InputType>("InputType", "", &BirchInputType, "s", &kInputTypeSetting, "s, p or 4"),
    Field<&R::KFactor>("KFactor", "\r\nk=", &DeviceFloatValue, "k", &kFixedPointSetting),
    Field<&R::Offset>("Offset", "\r\no=", &DeviceFloatValue, "o", &kFixedPointSetting),
    Field<&R::PulseVolume>("PulseVolume", "\r\nx=", &DeviceFloatValue, "x", &kFixedPointSetting,
                           "the dialog's volume a pulse times the factor of the unit "
                           "PulseUnitsCode names: gallons 1, liters 3.785412, cubic feet "
                           "0.1336806, cubic meters 0.003785412"),
    Field<&R::PulseWidth>("PulseWidth", "\r\nw=", &DeviceFloatValue, "w", &kFixedPointSetting,
                          &kBirchPulseWidths),
    Field<&R::ValueN>("ValueN", "\r\nn=", &DeviceFloatValue),
    Field<&R::CurrentRate>("CurrentRate", "\r\nf=", &NotBelowZero),
    Field<&R::ValueI>("ValueI", "\r\ni=", &NotBelowZero),
    Field<&R::ValueT>("ValueT", "\r\nt=", &Hex8Value),
    Field<&R::ValueY>("ValueY", "\r\ny=", &DeviceFloatValue),
    Field<&R::UnitsCode>("UnitsCode", "\r\nu=", &Hex4LowByteFirstValue, "u", &kDecimalSetting,
                         &kFlowMonitorUnitsCodes),
    Field<&R::PulseUnitsCode>("PulseUnitsCode", "\r\nd=", &PulseUnitsFromReport, "d", &kHexSetting,
                              &kBirchPulseUnitsCodes),
}};

// WriteParameters sends the settings in this order rather than the table's; each name here is a
// field name in kFields.
constexpr std::array<std::string_view, 7> kWriteOrder{
    "PulseUnitsCode", "Offset", "KFactor", "PulseVolume", "PulseWidth", "InputType", "UnitsCode"};

}  // namespace

// Both return views of namespace-scope arrays that live for the whole program, so a caller may
// keep the spans.
std::span<const RecordField<BirchRecord>> RecordTraits<BirchRecord>::Fields() {
    return kFields;
}
std::span<const std::string_view> RecordTraits<BirchRecord>::WriteOrder() {
    return kWriteOrder;
}
