#pragma once
// The Alder flow monitor (analog 4-20 mA loop output).
#include <cstdint>
#include <string>

#include "devices/DriverContext.h"
#include "devices/RateUnits.h"
#include "devices/RecordField.h"

// The filter coefficients the dialog's list offers ("0" to "24").
inline constexpr AllowedValues kAlderFilterCoefficients{.min = 0, .max = 24, .step = 1};

struct AlderRecord {
    std::string ModelText;
    std::string Version;
    std::int32_t ValueZ = 0;
    char InputType = 0;
    double KFactor = 0;
    double Offset = 0;
    double Rate20mA = 0;
    double Rate4mA = 0;
    double FilterCoefficient = 0;
    double CurrentRate = 0;
    double ValueI = 0;
    std::int32_t ValueT = 0;
    double Value4n20 = 0;
    std::int32_t UnitsCode = 0;
};

class CAlderDevice {
public:
    explicit CAlderDevice(const DriverContext& context);
    int ReadAll(AlderRecord& record);
    int WriteParameters(const AlderRecord& record);
    const UnitsTable& RateUnits() const { return rateUnits_; }

private:
    void InitUnits();
    DriverContext context_;
    UnitsTable rateUnits_;
};

// The Alder's record field by field (reply keys, decoders, setting codecs)
// and the order in which WriteParameters sends the settings.
template <>
struct RecordTraits<AlderRecord> {
    static std::span<const RecordField<AlderRecord>> Fields();
    static std::span<const std::string_view> WriteOrder();
};
