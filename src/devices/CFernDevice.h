#pragma once
// The Fern insertion flow sensor with its analog 4-20 mA output. Like the
// Cedar it keeps the chosen unit as its factor and reports the rate and the
// analog range in that unit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "devices/DriverContext.h"
#include "devices/RateUnits.h"
#include "devices/RecordField.h"

// The Fern's four rate units (each row's value is its factor), and the
// filter coefficients its list offers: twice the rows "0" to "9".
inline constexpr std::array<AllowedRow, 4> kFernRateRows{{
    kGallonsPerMinute,
    kGallonsPerHour,
    kLitersPerSecond,
    kLitersPerMinute,
}};
inline constexpr AllowedValues kFernRateFactors{.rows = kFernRateRows};
inline constexpr AllowedValues kFernFilterCoefficients{.min = 0, .max = 18, .step = 2};

struct FernRecord {
    std::string ModelText;
    std::string Version;
    std::int32_t ValueZ = 0;
    double KFactor = 0;
    double Offset = 0;
    double RateFactor = 0;
    double ValueI = 0;
    double FilterCoefficient = 0;
    double CurrentRate = 0;
    double Rate20mA = 0;
    double Rate4mA = 0;
    std::int32_t Code4mA = 0;
    std::int32_t Code20mA = 0;
    std::int32_t ValueT = 0;
};

class CFernDevice {
public:
    explicit CFernDevice(const DriverContext& context);
    int ReadAll(FernRecord& record);
    int WriteParameters(const FernRecord& record);

    const UnitsTable& RateUnits() const { return rateUnits_; }
    // The nearest row of RateUnits to the record's RateFactor (each row is
    // taken up to 1.1 times its own factor).
    std::size_t RateUnitsIndex(const FernRecord& record) const;
    // The row whose factor the record holds, as single precision or the "m="
    // command carries it; none for a factor no row has (shown as what it is
    // and written back unchanged).
    std::optional<std::size_t> RateUnitsRow(const FernRecord& record) const;

private:
    void InitUnits();
    DriverContext context_;
    UnitsTable rateUnits_;
};

template <>
struct RecordTraits<FernRecord> {
    static std::span<const RecordField<FernRecord>> Fields();
    static std::span<const std::string_view> WriteOrder();
};
