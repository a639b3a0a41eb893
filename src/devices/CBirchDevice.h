#pragma once
// The Birch flow monitor (scaled pulse output).
#include <array>
#include <cstdint>
#include <string>

#include "devices/DriverContext.h"
#include "devices/RateUnits.h"
#include "devices/RecordField.h"

// Pulse volume units, named by their hex digits.
enum PulseUnits : std::int32_t {
    kPulseCubicFeet = 0x00,
    kPulseCubicMeters = 0x10,
    kPulseGallons = 0x20,
    kPulseLiters = 0x30,
};

// What the dialog offers: the pulse units that follow its rate list, and
// the pulse widths of its list.
inline constexpr std::array<AllowedRow, 4> kBirchPulseUnitsRows{{
    {kPulseCubicFeet, "Cubic Feet"},
    {kPulseCubicMeters, "Cubic Meters"},
    {kPulseGallons, "Gallons"},
    {kPulseLiters, "Liters"},
}};
inline constexpr AllowedValues kBirchPulseUnitsCodes{.rows = kBirchPulseUnitsRows};
inline constexpr AllowedValues kBirchPulseWidths{.min = 50, .max = 5000, .step = 50, .unit = "ms"};

struct BirchRecord {
    std::string ModelText;
    std::string Version;
    std::int32_t ValueZ = 0;
    char InputType = 0;
    double KFactor = 0;
    double Offset = 0;
    double PulseVolume = 0;
    double PulseWidth = 0;
    double ValueN = 0;
    double CurrentRate = 0;
    double ValueI = 0;
    std::int32_t ValueT = 0;
    double ValueY = 0;
    std::int32_t UnitsCode = 0;
    std::int32_t PulseUnitsCode = 0;
};

class CBirchDevice {
public:
    explicit CBirchDevice(const DriverContext& context);
    int ReadAll(BirchRecord& record);
    int WriteParameters(const BirchRecord& record);
    const UnitsTable& RateUnits() const { return rateUnits_; }

private:
    void InitUnits();
    DriverContext context_;
    UnitsTable rateUnits_;
};

// The Birch's record field by field (reply keys, decoders, setting codecs)
// and the order in which WriteParameters sends the settings.
template <>
struct RecordTraits<BirchRecord> {
    static std::span<const RecordField<BirchRecord>> Fields();
    static std::span<const std::string_view> WriteOrder();
};
