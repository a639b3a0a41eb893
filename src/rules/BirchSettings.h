#pragma once
// The Birch's settings as its dialog shows them, and back: the pulse volume
// in its own unit (tied to the flow-rate units row), the pulse width list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "devices/CBirchDevice.h"

inline constexpr int kPulseWidthRows = 100;  // "50" to "5000"
inline constexpr double kPulseWidthStep = 50.0;

// Refused rather than writing a width of 0 ms.
inline constexpr std::string_view kNoPulseWidthMessage =
    "Invalid Pulse Width:\nPlease select a Pulse Width from 50 to 5000 ms";

inline constexpr std::string_view kPulseVolumeName = "Pulse Volume";
inline constexpr std::string_view kPulseWidthName = "Pulse Width";

struct PulseUnit {
    std::string_view text;
    std::int32_t code;  // PulseUnitsCode
    double factor;      // gallons to this unit
};

// The unit named by the second hex digit of a PulseUnitsCode; gallons for
// any digit that names none.
const PulseUnit& PulseUnitOfCode(std::int32_t pulseUnitsCode);
// The unit that goes with a flow-rate units row (0 to 7).
std::optional<PulseUnit> PulseUnitOfUnitsRow(std::size_t unitsRow);
// The factor of the unit whose name is shown; 1 for any other text.
double PulseFactorOfText(std::string_view text);

std::optional<int> PulseWidthRowOf(double pulseWidth);
double PulseWidthOfRow(int row);
std::string PulseWidthText(int row);

struct BirchShown {
    std::string kFactor;  // "%f"
    std::string offset;   // "%f"
    std::optional<std::size_t> unitsRow;
    std::optional<int> pulseWidthRow;
    std::string_view pulseUnit;
    // "%0.4f" in the pulse unit, or the digits an unchanged Send needs to
    // write back what the instrument holds (0.123457, not 0.1235).
    std::string pulseVolume;
};
BirchShown ShowBirchRecord(const BirchRecord& record, const UnitsTable& units);

// A change of the flow-rate units row: the pulse unit follows it and the
// shown volume is converted from the unit shown before.
struct PulseUnitsChange {
    std::int32_t pulseUnitsCode;
    std::string_view pulseUnit;
    double pulseVolume;
};
PulseUnitsChange ChangePulseUnits(std::optional<std::size_t> newUnitsRow,
                                  std::int32_t pulseUnitsCode, std::string_view shownUnit,
                                  double shownVolume);

struct BirchEntries {
    double kFactor = 0;
    double offset = 0;
    double pulseVolume = 0;  // in the unit of `unitsRow`
    std::optional<std::size_t> unitsRow;
    // None keeps the width the instrument holds.
    std::optional<int> pulseWidthRow;
};
std::optional<std::string_view> CheckBirchEntries(const BirchEntries& entries);
void StoreBirchEntries(const BirchEntries& entries, BirchRecord& record);
// The message for the first float setting of the record that would go out
// cut in its integer part (the pulse volume as written, in its unit).
std::optional<std::string> CheckBirchSettingsFit(const BirchRecord& record);
// The same checks on a whole record (the command line's set).
std::optional<std::string_view> CheckBirchRecord(const BirchRecord& record,
                                                 const UnitsTable& units);
