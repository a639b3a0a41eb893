// The Fern's record, field by field.
#include <array>

#include "devices/CFernDevice.h"
#include "devices/FieldCodecs.h"

namespace {

using R = FernRecord;
// Six entries name a setting key and a codec. These are the settings that can be written, and only
// RateFactor and FilterCoefficient also carry a list of allowed values. The other entries are read
// from the reply only, and ModelText names no reply prefix at all.
const std::array<RecordField<R>, 14> kFields{{
    Field<&R::ModelText>("ModelText"),
    Field<&R::Version>("Version", "\r\nv", &TextValue),
    Field<&R::ValueZ>("ValueZ", "\r\nz=", &Hex4Value),
    Field<&R::KFactor>("KFactor", "\r\nk=", &DeviceFloatValue, "k", &kFixedPointSetting),
    Field<&R::Offset>("Offset", "\r\no=", &DeviceFloatValue, "o", &kFixedPointSetting),
    Field<&R::RateFactor>("RateFactor", "\r\nm=", &DeviceFloatValue, "m", &kFixedPointSetting,
                          &kFernRateFactors),
    Field<&R::ValueI>("ValueI", "\r\ni=", &DeviceFloatValue),
    Field<&R::FilterCoefficient>("FilterCoefficient", "\r\nn=", &DeviceFloatValue, "n",
                                 &kFixedPointSetting, &kFernFilterCoefficients),
    Field<&R::CurrentRate>("CurrentRate", "\r\nf=", &DeviceFloatValue),
    Field<&R::Rate20mA>("Rate20mA", "\r\nh=", &DeviceFloatValue, "h", &kFixedPointSetting),
    Field<&R::Rate4mA>("Rate4mA", "\r\nl=", &DeviceFloatValue, "l", &kFixedPointSetting),
    Field<&R::Code4mA>("Code4mA", "\r\n4ma=", &Hex4Value),
    Field<&R::Code20mA>("Code20mA", "\r\n20ma=", &Hex4Value),
    Field<&R::ValueT>("ValueT", "\r\nt=", &Hex8Value),
}};

// The six settings, each named by its field name and written in this order. Every name here is a
// field in kFields that has a setting key.
constexpr std::array<std::string_view, 6> kWriteOrder{
    "Offset", "KFactor", "Rate4mA", "Rate20mA", "FilterCoefficient", "RateFactor"};

}  // namespace

// The spans view namespace-scope arrays, so they remain valid for the whole run.
std::span<const RecordField<FernRecord>> RecordTraits<FernRecord>::Fields() {
    return kFields;
}
std::span<const std::string_view> RecordTraits<FernRecord>::WriteOrder() {
    return kWriteOrder;
}
