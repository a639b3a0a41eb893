// The three Eskar records, field by field. Their reads are forward scans in
// the drivers; the tables give the JSON, the command line's FIELD=VALUE and
// the setting commands in write order.
#include <array>

#include "devices/CEskarFreqReceiverDevice.h"
#include "devices/CEskarReceiverDevice.h"
#include "devices/CEskarSensorDevice.h"
#include "devices/EskarCodecs.h"
#include "devices/EskarSensorCodes.h"
#include "devices/FieldCodecs.h"

namespace {

// A member kept in another type than the field's value: unsigned codes and
// switches as whole numbers, the 32-bit serial number as a double (which
// holds it exactly).
template <auto Member, class Value>
struct ConvertedAccess;
// The partial specialization deduces the record type R and the member type T from the pointer to
// member, so callers name only the member and the value type.
template <class R, class T, T R::*Member, class Value>
struct ConvertedAccess<Member, Value> {
    static FieldValue Get(const R& record) {
        // The member is converted to the value type, for example a whole-number member to double
        // so that it fits a floating-point field.
        return FieldValue(static_cast<Value>(record.*Member));
    }
    static void Set(R& record, const FieldValue& value) {
        // A value that holds another alternative of FieldValue is ignored and leaves the record
        // unchanged. A matching value is narrowed back to the member's type with a plain cast.
        if (const Value* v = std::get_if<Value>(&value)) record.*Member = static_cast<T>(*v);
    }
};

template <auto Member, class Value, class R>
constexpr RecordField<R> Converted(std::string_view name, std::string_view settingKey,
                                   const FieldCodec* codec,
                                   const AllowedValues* allowed = nullptr) {
    // The slots are filled in the same order as Field's extra arguments below: the fourth and
    // fifth are left empty with {} and nullptr, as those calls also pass.
    return {name,
            &ConvertedAccess<Member, Value>::Get,
            &ConvertedAccess<Member, Value>::Set,
            {},
            nullptr,
            settingKey,
            codec,
            allowed};
}

using P = EskarReceiverRecord;
// Entries given only a name have no setting key or codec, so no command is built for them. An
// entry with a key also names the codec, and for some the allowed values.
const std::array<RecordField<P>, 9> kPulseFields{{
    Field<&P::ModelText>("ModelText"),
    Field<&P::Version>("Version"),
    Converted<&P::SerialNumber, double, P>("SerialNumber", "s", &kHex8WholeSetting),
    Field<&P::PulseVolume>("PulseVolume", {}, nullptr, "x", &kSingleBitsSetting),
    Field<&P::PulseWidth>("PulseWidth", {}, nullptr, "w", &kHex4UpperSetting,
                          &kEskarReceiverPulseWidths),
    Field<&P::TotalVolume>("TotalVolume"),
    Field<&P::ValueP>("ValueP"),
    Field<&P::UnitsByte>("UnitsByte", {}, nullptr, "u", &kHex2UpperSetting, &kEskarUnitsBytes),
    Converted<&P::LostSignalRecovery, std::int32_t, P>("LostSignalRecovery", "l", &kSwitchSetting),
}};
// Each name must match a field name in the table above. The list holds only fields that carry a
// setting key, and its order is independent of table order.
constexpr std::array<std::string_view, 5> kPulseWriteOrder{
    "SerialNumber", "PulseVolume", "PulseWidth", "UnitsByte", "LostSignalRecovery"};

using F = EskarFreqReceiverRecord;
// This table puts LostSignalRecovery fourth, while the write order below sends it last.
const std::array<RecordField<F>, 8> kFreqFields{{
    Field<&F::ModelText>("ModelText"),
    Field<&F::Version>("Version"),
    Converted<&F::SerialNumber, double, F>("SerialNumber", "s", &kHex8WholeSetting),
    Converted<&F::LostSignalRecovery, std::int32_t, F>("LostSignalRecovery", "l", &kSwitchSetting),
    Field<&F::KFactor>("KFactor", {}, nullptr, "k", &kSingleBitsSetting),
    Field<&F::Offset>("Offset", {}, nullptr, "o", &kSingleBitsSetting),
    Field<&F::FilterCoefficient>("FilterCoefficient", {}, nullptr, "c", &kSingleBitsSetting,
                                 &kEskarFilterCoefficients),
    Field<&F::OutputFrequency>("OutputFrequency"),
}};
// Three of these fields use the same single-precision-bit codec, so each value is sent as its raw
// float bits.
constexpr std::array<std::string_view, 5> kFreqWriteOrder{
    "SerialNumber", "KFactor", "Offset", "FilterCoefficient", "LostSignalRecovery"};

using S = EskarSensorRecord;
// The sensor's keys are upper-case letters. Its numeric settings use the fixed-point codec instead
// of the receivers' hex forms.
const std::array<RecordField<S>, 12> kSensorFields{{
    Field<&S::ModelText>("ModelText"),
    Field<&S::Version>("Version"),
    Field<&S::KFactor>("KFactor", {}, nullptr, "K", &kFixedPointSetting),
    Field<&S::Offset>("Offset", {}, nullptr, "O", &kFixedPointSetting),
    Field<&S::PulseVolume>("PulseVolume", {}, nullptr, "X", &kFixedPointSetting),
    Field<&S::PulseWidth>("PulseWidth", {}, nullptr, "W", &kFixedPointSetting,
                          &kEskarSensorPulseWidths),
    Field<&S::ValueN>("ValueN"),
    Field<&S::ValueF>("ValueF"),
    Field<&S::ValueI>("ValueI"),
    Field<&S::TotalVolume>("TotalVolume"),
    Converted<&S::SensorCode, std::int32_t, S>("SensorCode", "U", &kFiveDigitSetting,
                                               &kEskarSensorCodes),
    Converted<&S::PulseUnitsCode, std::int32_t, S>("PulseUnitsCode", "D", &kFiveDigitSetting,
                                                   &kEskarPulseUnitsCodes),
}};
// PulseUnitsCode is written first and SensorCode last; the other fields fall between them in a
// fixed order.
constexpr std::array<std::string_view, 6> kSensorWriteOrder{
    "PulseUnitsCode", "Offset", "KFactor", "PulseVolume", "PulseWidth", "SensorCode"};

}  // namespace

// The spans point at arrays of static storage duration, so they stay valid for the program's
// lifetime.
std::span<const RecordField<P>> RecordTraits<P>::Fields() {
    return kPulseFields;
}
std::span<const std::string_view> RecordTraits<P>::WriteOrder() {
    return kPulseWriteOrder;
}
std::span<const RecordField<F>> RecordTraits<F>::Fields() {
    return kFreqFields;
}
std::span<const std::string_view> RecordTraits<F>::WriteOrder() {
    return kFreqWriteOrder;
}
std::span<const RecordField<S>> RecordTraits<S>::Fields() {
    return kSensorFields;
}
std::span<const std::string_view> RecordTraits<S>::WriteOrder() {
    return kSensorWriteOrder;
}
