// The Alder's record, field by field.
#include <array>

#include "devices/CAlderDevice.h"
#include "devices/FieldCodecs.h"
#include "devices/FlowMonitorCommon.h"

namespace {

// The Alder ends its sine line with CR alone.
FieldValue AlderInputType(std::string_view reply) {
    // Hands the shared input-type parser the reply marker this model uses, which ends in CR alone.
    return FieldValue(InputTypeFromReply(reply, "\r\ns\r"));
}

using R = AlderRecord;
// Each entry names a record member and its field name. Entries with more arguments add the reply
// prefix the value follows and its decoder, and the writable ones add a command letter, a setting
// codec and a trailing hint or value table.
const std::array<RecordField<R>, 14> kFields{{
    Field<&R::ModelText>("ModelText"),
    Field<&R::Version>("Version", "\r\nv", &TextValue),
    Field<&R::ValueZ>("ValueZ", "\r\nz=", &Hex4Value),
    Field<&R::InputType>("InputType", "", &AlderInputType, "s", &kInputTypeSetting, "s, p or 4"),
    Field<&R::KFactor>("KFactor", "\r\nk=", &DeviceFloatValue, "k", &kFixedPointSetting),
    Field<&R::Offset>("Offset", "\r\no=", &DeviceFloatValue, "o", &kFixedPointSetting),
    Field<&R::Rate20mA>("Rate20mA", "\r\nh=", &DeviceFloatValue, "h", &kFixedPointSetting,
                        "gallons per minute"),
    Field<&R::Rate4mA>("Rate4mA", "\r\nl=", &DeviceFloatValue, "l", &kFixedPointSetting,
                       "gallons per minute"),
    Field<&R::FilterCoefficient>("FilterCoefficient", "\r\nn=", &DeviceFloatValue, "n",
                                 &kFixedPointSetting, &kAlderFilterCoefficients),
    Field<&R::CurrentRate>("CurrentRate", "\r\nf=", &DeviceFloatValue),
    Field<&R::ValueI>("ValueI", "\r\ni=", &DeviceFloatValue),
    Field<&R::ValueT>("ValueT", "\r\nt=", &Hex8Value),
    Field<&R::Value4n20>("Value4n20", "\r\n4n20=", &Hex8NumberValue),
    Field<&R::UnitsCode>("UnitsCode", "\r\nu=", &Hex4LowByteFirstValue, "u", &kDecimalSetting,
                         &kFlowMonitorUnitsCodes),
}};

// The writable fields are written in this order, not table order: Offset first and
// FilterCoefficient last. Each name here is a field name from kFields.
constexpr std::array<std::string_view, 7> kWriteOrder{
    "Offset", "KFactor", "InputType", "UnitsCode", "Rate4mA", "Rate20mA", "FilterCoefficient"};

}  // namespace

// Returns a span over the static table, valid for the life of the program.
std::span<const RecordField<AlderRecord>> RecordTraits<AlderRecord>::Fields() {
    return kFields;
}
std::span<const std::string_view> RecordTraits<AlderRecord>::WriteOrder() {
    return kWriteOrder;
}
