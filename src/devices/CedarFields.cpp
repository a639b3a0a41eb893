// The Cedar's record, field by field.
#include <array>

#include "devices/CCedarDevice.h"
#include "devices/FieldCodecs.h"
#include "devices/FlowMonitorCommon.h"

namespace {

// The input type has no reply key of its own; InputTypeFromReply looks for the "\r\ns\r" marker in
// the whole reply.
FieldValue CedarInputType(std::string_view reply) {
    return FieldValue(InputTypeFromReply(reply, "\r\ns\r"));
}

// Modes arrive as eight hex digits of which only the first pair counts.
FieldValue FirstByteValue(std::string_view text) {
    return FieldValue(FirstByte(text));
}

// The Cedar takes one more type than its siblings, 'u' (s=0003), and any
// other character writes no type at all rather than a guessed one.
std::string CedarInputTypeCommand(std::string_view, const FieldValue& value) {
    // A value that is not a character yields an empty command, the same as an unknown character.
    const char* type = std::get_if<char>(&value);
    if (!type) return {};
    switch (*type) {
        case 's':
        case 'p':
        case '4':
        case 'u':
            return InputTypeCommand(*type);
        default:
            return {};
    }
}

// Accepts exactly one character among s, p, 4 and u: "4" parses, "sp" and "" do not.
std::optional<FieldValue> ParseCedarInputType(std::string_view text) {
    if (text.size() == 1 && std::string_view("sp4u").find(text[0]) != std::string_view::npos)
        return FieldValue(text[0]);
    return std::nullopt;
}

// Only parsing and the command differ from kInputTypeSetting; the refusal check, the after-write
// comparison and the rounding note are borrowed from it.
const FieldCodec kCedarInputTypeSetting{
    &ParseCedarInputType,       kInputTypeSetting.refusal,
    &CedarInputTypeCommand,     kInputTypeSetting.sameAfterWrite,
    kInputTypeSetting.rounding,
};

using R = CedarRecord;
// Arguments run name, reply key, decoder, setting key, codec, allowed values. ModelText has no
// reply key, and fields without a setting key (Version, ValueZ, CurrentRate, ValueI, ValueT) are
// read but never written.
const std::array<RecordField<R>, 22> kFields{{
    Field<&R::ModelText>("ModelText"),
    Field<&R::Version>("Version", "\r\nv", &TextValue),
    Field<&R::ValueZ>("ValueZ", "\r\nz=", &Hex4Value),
    Field<&R::InputType>("InputType", "", &CedarInputType, "s", &kCedarInputTypeSetting),
    Field<&R::KFactor>("KFactor", "\r\nk=", &DeviceFloatValue, "k", &kFixedPointSetting),
    Field<&R::Offset>("Offset", "\r\no=", &DeviceFloatValue, "o", &kFixedPointSetting),
    Field<&R::ValueN>("ValueN", "\r\nn=", &DeviceFloatValue, "n", &kFixedPointSetting,
                      &kCedarValueN),
    Field<&R::CurrentRate>("CurrentRate", "\r\nf=", &DeviceFloatValue),
    Field<&R::ValueI>("ValueI", "\r\ni=", &DeviceFloatValue),
    Field<&R::ValueT>("ValueT", "\r\nt=", &Hex8Value),
    Field<&R::UnitsCode>("UnitsCode", "\r\nu=", &Hex4LowByteFirstValue, "u", &kDecimalSetting,
                         &kCedarUnitsCodes),
    Field<&R::RateFactor>("RateFactor", "\r\nm=", &DeviceFloatValue, "m", &kFixedPointSetting,
                          &kCedarRateFactors),
    Field<&R::HighSetPoint>("HighSetPoint", "\r\ne=", &DeviceFloatValue, "e", &kFixedPointSetting),
    Field<&R::HighReleasePoint>("HighReleasePoint", "\r\ng=", &DeviceFloatValue, "g",
                                &kFixedPointSetting),
    Field<&R::LowSetPoint>("LowSetPoint", "\r\nj=", &DeviceFloatValue, "j", &kFixedPointSetting),
    Field<&R::LowReleasePoint>("LowReleasePoint", "\r\nd=", &DeviceFloatValue, "d",
                               &kFixedPointSetting),
    Field<&R::HighAlarmMode>("HighAlarmMode", "\r\np=", &FirstByteValue, "p", &kDecimalSetting,
                             &kCedarAlarmModes),
    Field<&R::LowAlarmMode>("LowAlarmMode", "\r\nq=", &FirstByteValue, "q", &kDecimalSetting,
                            &kCedarAlarmModes),
    Field<&R::HighSetDelay>("HighSetDelay", "\r\n$=", &Hex4LowByteFirstValue, "$",
                            &kDecimalSetting, &kCedarDelays),
    Field<&R::HighReleaseDelay>("HighReleaseDelay", "\r\n#=", &Hex4LowByteFirstValue, "#",
                                &kDecimalSetting, &kCedarDelays),
    Field<&R::LowSetDelay>("LowSetDelay", "\r\n%=", &Hex4LowByteFirstValue, "%", &kDecimalSetting,
                           &kCedarDelays),
    Field<&R::LowReleaseDelay>("LowReleaseDelay", "\r\n&=", &Hex4LowByteFirstValue, "&",
                               &kDecimalSetting, &kCedarDelays),
}};

// Each of the sixteen fields that has a setting key appears once: Offset and KFactor go first, and
// the two alarm modes go last, after the delays.
constexpr std::array<std::string_view, 16> kWriteOrder{
    "Offset",      "KFactor",         "UnitsCode",     "InputType",
    "ValueN",      "RateFactor",      "HighSetPoint",  "HighReleasePoint",
    "LowSetPoint", "LowReleasePoint", "HighSetDelay",  "HighReleaseDelay",
    "LowSetDelay", "LowReleaseDelay", "HighAlarmMode", "LowAlarmMode"};

}  // namespace

// Both spans view arrays with static storage, so they stay valid for the program's lifetime.
std::span<const RecordField<CedarRecord>> RecordTraits<CedarRecord>::Fields() {
    return kFields;
}
std::span<const std::string_view> RecordTraits<CedarRecord>::WriteOrder() {
    return kWriteOrder;
}
