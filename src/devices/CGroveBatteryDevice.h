#pragma once
// The Grove Battery: a battery-powered insertion flow sensor at 300 bit/s.
// Commands start with "$" and end with CR LF; values are plain decimal and
// units travel as row numbers of the driver's tables.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/DriverContext.h"
#include "devices/RecordField.h"

// The instrument keeps its units as rows of these tables; the display modes
// and pulse widths (ms) are the dialog's lists.
inline constexpr std::array<AllowedRow, 7> kBatteryRateUnitRows{{
    {0, "gpm"},
    {1, "l/sec"},
    {2, "l/min"},
    {3, "ft3/sec"},
    {4, "ft3/min"},
    {5, "m3/sec"},
    {6, "m3/min"},
}};
inline constexpr std::array<AllowedRow, 14> kBatteryTotalUnitRows{{
    {0, "gallons"},
    {1, "gal x100"},
    {2, "gal x1000"},
    {3, "liters"},
    {4, "lit x100"},
    {5, "lit x1000"},
    {6, "cubic ft."},
    {7, "ft3 x100"},
    {8, "ft3x1000"},
    {9, "m3"},
    {10, "m3 x100"},
    {11, "m3 x1000"},
    {12, "acre-ft/100"},
    {13, "acre-ft/1000"},
}};
inline constexpr std::array<AllowedRow, 3> kBatteryDisplayModeRows{{
    {0, "Toggle Rate/Flow"},
    {1, "Flow Rate"},
    {2, "Flow Total"},
}};
inline constexpr std::array<AllowedRow, 3> kBatteryPulseWidthRows{{
    {50, "50"},
    {100, "100"},
    {250, "250"},
}};

struct GroveBatteryRecord {
    std::string ModelText;
    std::string Version;
    double KFactor = 0;
    double Offset = 0;
    double ValueHash = 0;
    std::int32_t RateUnitRow = 0;
    std::int32_t TotalUnitRow = 0;
    std::int32_t DisplayMode = 0;   // 0 toggle rate and total, 1 rate, 2 total
    std::int32_t PulseWidth = 0;    // ms: 50, 100 or 250 (another is kept, never written)
    std::uint32_t PulseVolume = 0;  // whole units of the total unit per pulse
    double ValueC = 0;
    double CurrentRate = 0;
    std::int32_t Total = 0;
};

// ReadAll's modes: the live values for the poll, or the settings.
enum GroveBatteryReadMode : int {
    kGroveBatteryStatusRead = 0,
    kGroveBatteryParameterRead = 1,
};

class CGroveBatteryDevice {
public:
    explicit CGroveBatteryDevice(const DriverContext& context);
    int ReadAll(GroveBatteryRecord& record, int mode = kGroveBatteryParameterRead);
    int WriteParameters(const GroveBatteryRecord& record);
    int ClearTotals();

    const std::vector<std::string>& RateUnits() const { return rateUnits_; }
    const std::vector<std::string>& TotalUnits() const { return totalUnits_; }

    // One character per write, 50 ms after each, 2200 ms after the last.
    void SendPaced(std::string_view command);

private:
    void InitUnits();
    DriverContext context_;
    std::vector<std::string> rateUnits_;
    std::vector<std::string> totalUnits_;
};

// The name of `row` in `names`; empty for a row outside the table.
std::string RowName(const std::vector<std::string>& names, std::int32_t row);

template <>
struct RecordTraits<GroveBatteryRecord> {
    static std::span<const RecordField<GroveBatteryRecord>> Fields();
    static std::span<const std::string_view> WriteOrder();
};
