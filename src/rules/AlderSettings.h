#pragma once
// The Alder's settings as its dialog shows them, and back: the analog loop
// range in the chosen flow units, the filter list row, the entry checks.
#include <optional>
#include <string>
#include <string_view>

#include "devices/CAlderDevice.h"

inline constexpr int kFilterRows = 25;  // "0" to "24"

inline constexpr std::string_view kAnalogRangeMessage =
    "Invalid Analog Loop Settings:\nHigh Setting must be greater than Low Setting";
// Refused rather than writing a coefficient of -1.
inline constexpr std::string_view kNoFilterMessage =
    "Invalid Filter Coefficient:\nPlease select a Filter Coefficient from 0 to 24";

inline constexpr std::string_view kLowSettingName = "Low Setting";
inline constexpr std::string_view kHighSettingName = "High Setting";
inline constexpr std::string_view kFilterName = "Filter Coefficient";

// The list row of a stored coefficient; none when it is no whole number
// from 0 to 24 (the dialog then shows it as held and keeps it).
std::optional<int> FilterRowOf(double filterCoefficient);

struct AlderShown {
    std::string kFactor;  // "%f"
    std::string offset;   // "%f"
    std::optional<std::size_t> unitsRow;
    std::string unitsName;  // empty with no units row
    // In the chosen unit (gallons per minute with none): "%0.0f", or the
    // digits an unchanged Send needs to write back what the instrument holds.
    std::string rate4mA;
    std::string rate20mA;
    std::optional<int> filterRow;
};
AlderShown ShowAlderRecord(const AlderRecord& record, const UnitsTable& units);

// What the user entered; the rates are in the units of `unitsRow`.
struct AlderEntries {
    double kFactor = 0;
    double offset = 0;
    double rate4mA = 0;
    double rate20mA = 0;
    std::optional<std::size_t> unitsRow;
    // None keeps the coefficient the instrument holds.
    std::optional<int> filterRow;
};

// The first check that fails, in the dialog's order; none when all pass.
std::optional<std::string_view> CheckAlderEntries(const AlderEntries& entries);
// Copies checked entries into the record (rates back to gallons per minute).
void StoreAlderEntries(const AlderEntries& entries, const UnitsTable& units, AlderRecord& record);
// The message for the first float setting of the record that would go out
// cut in its integer part (the rates as written: in gallons per minute).
std::optional<std::string> CheckAlderSettingsFit(const AlderRecord& record);
// The same checks on a whole record (the command line's set).
std::optional<std::string_view> CheckAlderRecord(const AlderRecord& record,
                                                 const UnitsTable& units);
