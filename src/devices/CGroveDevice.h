#pragma once
// The Grove: an insertion flow sensor with a display, in four hardware
// variants (analog or scaled pulse output, one or two flow directions).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/DriverContext.h"
#include "devices/RateUnits.h"
#include "devices/RecordField.h"

// What the instrument says it is in its reply to "v".
enum class GroveVariant : std::uint8_t {
    Unidentified = 0,
    Analog = 1,
    Pulse = 2,
    BidiAnalog = 3,
    BidiPulse = 4,
};

// Variants with two flow directions (A and B) and their labels.
constexpr bool IsBidirectional(GroveVariant v) {
    return v == GroveVariant::BidiAnalog || v == GroveVariant::BidiPulse;
}
constexpr bool HasPulseOutput(GroveVariant v) {
    return v == GroveVariant::Pulse || v == GroveVariant::BidiPulse;
}
constexpr bool HasAnalogOutput(GroveVariant v) {
    return v == GroveVariant::Analog || v == GroveVariant::BidiAnalog;
}

// The Grove's flow total units: each row's value is its factor, the number
// of the unit's quantity in one US gallon.
inline constexpr std::array<AllowedRow, 7> kGroveTotalUnitRows{{
    {1.0, "gallons"},
    {3.785412, "liters"},
    {0.1336806, "ft3"},
    {0.003785412, "m3"},
    {0.000031, "acre-ft/10"},
    {0.000307, "acre-ft/100"},
    {0.00307, "acre-ft/1000"},
}};
// The display modes (LcdMode) of the Grove with two flow directions and of
// the others, and the pulse output modes (OutputMode), as the dialog lists
// them.
inline constexpr std::array<AllowedRow, 5> kGroveBidiDisplayModes{{
    {0, "Flow Rate & Total In Active Direction"},
    {1, "Flow Rate In Active Direction"},
    {2, "Flow Total In Active Direction"},
    {3, "Flow Total In Active Direction & Both Totals"},
    {4, "Both Totals"},
}};
inline constexpr std::array<AllowedRow, 3> kGroveDisplayModes{{
    {0, "Toggle Flow Rate & Total"},
    {1, "Flow Rate"},
    {2, "Flow Total"},
}};
inline constexpr std::array<AllowedRow, 3> kGroveOutputModes{{
    {0, "Dual Pulse"},
    {1, "Pulse + Direction"},
    {2, "Raw Pulse"},
}};

struct GroveRecord {
    std::string ModelText;
    GroveVariant Variant = GroveVariant::Unidentified;
    std::string Version;
    std::int32_t ValueZ = 0;
    double KFactor = 0;
    double Offset = 0;
    double RateFactor = 0;
    double ValueI = 0;
    double ValueN = 0;
    double CurrentRate = 0;
    double TotalFactor = 0;
    double TotalA = 0;
    std::int32_t LcdMode = 0;
    double ValueT = 0;
    std::int32_t Code4mA = 0;
    std::int32_t Code20mA = 0;
    double Rate20mA = 0;
    double Rate4mA = 0;
    double PulseWidth = 0;
    double PulseVolume = 0;
    double ValueY = 0;
    std::int32_t OutputMode = 0;  // 0 dual pulse, 1 pulse and direction, 2 raw pulse
    double ValueYB = 0;
    char Direction = 0;
    double TotalB = 0;
    std::int32_t ValueE = 0;
    std::string LabelA;
    std::string LabelB;
};

class CGroveDevice {
public:
    explicit CGroveDevice(const DriverContext& context);
    int ReadAll(GroveRecord& record);
    // Sends the settings of the record's variant; reads nothing back.
    int WriteParameters(const GroveRecord& record);
    int ClearTotals();

    const UnitsTable& RateUnits() const { return rateUnits_; }
    const UnitsTable& TotalUnits() const { return totalUnits_; }
    // The nearest rows to the record's factors (0..10, 0..6): the first
    // whose threshold (1.1 or 1.2 times its factor) the factor does not pass.
    int RateUnitsIndex(const GroveRecord& record) const;
    int TotalUnitsIndex(const GroveRecord& record) const;
    // The rows whose factors the record holds, as single precision or the
    // setting's command carries them; none for a factor no row has (such a
    // factor is shown as what it is and written back unchanged).
    std::optional<int> RateUnitsRow(const GroveRecord& record) const;
    std::optional<int> TotalUnitsRow(const GroveRecord& record) const;
    double RateUnitFactor(int row) const;
    double TotalUnitFactor(int row) const;

    // The Grove's pacing: purge first, 100 ms after the last character.
    void SendPaced(std::string_view command);

private:
    void InitUnits();
    DriverContext context_;
    UnitsTable rateUnits_;
    UnitsTable totalUnits_;
};

// The settings WriteParameters sends to a Grove of `variant`, in order.
std::vector<std::string_view> GroveSettingsWritten(GroveVariant variant);

// The identification texts in the order they are looked for.
std::string_view GroveIdentification(GroveVariant variant);

template <>
struct RecordTraits<GroveRecord> {
    static std::span<const RecordField<GroveRecord>> Fields();
    // Every setting, in the order a bidirectional pulse Grove gets them;
    // the other variants send the part that applies to them.
    static std::span<const std::string_view> WriteOrder();
};
