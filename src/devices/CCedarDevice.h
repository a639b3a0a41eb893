#pragma once
// The Cedar flow monitor (high and low flow alarms). It converts units
// itself: it keeps the chosen unit as its factor and reports the rate and
// the alarm points already in that unit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "devices/DriverContext.h"
#include "devices/RateUnits.h"
#include "devices/RecordField.h"

// Alarm modes as the instrument keeps them; 2 and above count as latched.
enum CedarAlarmMode : std::int32_t {
    kAlarmDisabled = 0,
    kAlarmEnabled = 1,
    kAlarmLatched = 2,
};

// What the dialog offers for the settings it changes: the modes of its two
// boxes, whole seconds of a delay the instrument keeps in 16 bits, the units
// code it always writes (the unit is the factor), the rate factors of its
// units list, and n as Defaults sets it (the dialog shows no n).
inline constexpr std::array<AllowedRow, 3> kCedarAlarmModeRows{{
    {kAlarmDisabled, "Disabled"},
    {kAlarmEnabled, "Enabled"},
    {kAlarmLatched, "Enabled, Latched"},
}};
inline constexpr std::array<AllowedRow, 1> kCedarUnitsCodeRows{{{0, "unit set by RateFactor"}}};
inline constexpr std::array<AllowedRow, 1> kCedarValueNRows{{{1, "factory value"}}};
inline constexpr AllowedValues kCedarAlarmModes{.rows = kCedarAlarmModeRows};
inline constexpr AllowedValues kCedarDelays{.min = 0, .max = 65535, .step = 1, .unit = "seconds"};
inline constexpr AllowedValues kCedarUnitsCodes{.rows = kCedarUnitsCodeRows};
inline constexpr AllowedValues kCedarRateFactors{.rows = kRateRowsBySecondMinuteHour};
inline constexpr AllowedValues kCedarValueN{.rows = kCedarValueNRows};

struct CedarRecord {
    std::string ModelText;
    std::string Version;
    std::int32_t ValueZ = 0;
    char InputType = 0;
    double KFactor = 0;
    double Offset = 0;
    double ValueN = 0;
    double CurrentRate = 0;
    double ValueI = 0;
    std::int32_t ValueT = 0;
    std::int32_t UnitsCode = 0;
    double RateFactor = 0;
    double HighSetPoint = 0;
    double HighReleasePoint = 0;
    double LowSetPoint = 0;
    double LowReleasePoint = 0;
    std::int32_t HighAlarmMode = 0;
    std::int32_t LowAlarmMode = 0;
    std::int32_t HighSetDelay = 0;
    std::int32_t HighReleaseDelay = 0;
    std::int32_t LowSetDelay = 0;
    std::int32_t LowReleaseDelay = 0;
};

// One alarm's status word, eight hex digits P1 P2 P3 P4 (P1 most significant).
struct CedarAlarmStatus {
    static constexpr double kTickSeconds = 0.262144;

    bool activated = false;     // P3 not 0
    bool delayRunning = false;  // P4 not 0: towards release when activated, else activation
    int remainingTicks = 0;     // P1 + 256 x P2

    static CedarAlarmStatus FromWord(std::uint32_t word);
    double RemainingSeconds() const { return remainingTicks * kTickSeconds; }
};

class CCedarDevice {
public:
    explicit CCedarDevice(const DriverContext& context);
    int ReadAll(CedarRecord& record);
    int WriteParameters(const CedarRecord& record);
    // The short queries: 0, or 2 when the reply holds no key followed by
    // eight hex digits.
    int ReadFlowRate(double& rate);
    int ReadLowAlarmStatus(std::uint32_t& word);
    int ReadHighAlarmStatus(std::uint32_t& word);

    const UnitsTable& RateUnits() const { return rateUnits_; }
    // The nearest row of RateUnits to the record's RateFactor: the first
    // whose threshold (1.1 times its factor) the factor does not pass.
    std::size_t RateUnitsIndex(const CedarRecord& record) const;
    // The row whose factor the record holds, as single precision or the "m="
    // command carries it; none for a factor no row has (shown as what it is
    // and written back unchanged).
    std::optional<std::size_t> RateUnitsRow(const CedarRecord& record) const;

private:
    void InitUnits();
    // Sends "<key>\r" and returns the eight hex digits after "<key>=".
    int Query(char key, std::string& digits);

    DriverContext context_;
    UnitsTable rateUnits_;
};

template <>
struct RecordTraits<CedarRecord> {
    static std::span<const RecordField<CedarRecord>> Fields();
    static std::span<const std::string_view> WriteOrder();
};
