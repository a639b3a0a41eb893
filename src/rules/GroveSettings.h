#pragma once
// The Grove's and the Grove Battery's settings as their dialogs show them
// and check them: list texts, the rows a record selects, the Battery's
// minimum pulse volume. Qt-free, shared with the command line.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "devices/CGroveBatteryDevice.h"
#include "devices/CGroveDevice.h"

// The Grove's display mode entries for a variant; the entry number is LcdMode.
std::span<const AllowedRow> GroveDisplayModes(GroveVariant variant);
// The entry LcdMode selects; none when it names no entry of the variant's list.
std::optional<int> GroveDisplayModeRow(GroveVariant variant, std::int32_t lcdMode);

inline constexpr std::int32_t kGroveRawPulse = 2;

struct GroveShown {
    std::string kFactor;  // "%f"
    std::string offset;
    // Rows of the unit lists; none for a factor no row has.
    std::optional<int> rateRow;
    std::optional<int> totalRow;
    std::optional<int> displayModeRow;
    // The digits the pulse volume's command carries ("0.12345").
    std::string pulseVolume;
    // The row of the pulse width list; none for a width the list lacks.
    std::optional<int> pulseWidthRow;
    std::string rate4mA;
    std::string rate20mA;
};
GroveShown ShowGroveRecord(const GroveRecord& record, const CGroveDevice& device);

// The row of the Grove's pulse width list ("50" to "5000") that is exactly
// `pulseWidth`; none for any other width (75 is no row of it).
std::optional<int> GrovePulseWidthRow(double pulseWidth);

// What the Grove dialog writes for a display mode or pulse width list with
// no selection: the value the instrument holds, never a -1 or 0 of its own.
std::int32_t GroveDisplayModeToSend(std::optional<int> selectedRow, std::int32_t held);
double GrovePulseWidthToSend(std::optional<int> selectedRow, double held);

// A value read from the instrument as it is shown where no row names it:
// the shortest text of its single-precision value ("0.5", "-1", "75").
std::string HeldValueText(double value);

// 50 ms selects row 0, 100 row 1, 250 row 2; none for another width.
std::optional<int> BatteryPulseWidthRow(std::int32_t pulseWidth);
std::int32_t BatteryPulseWidthOfRow(int row);

// The pulse volume field read as a whole number (an optional minus sign,
// digits, and at most a point with zeros after them); none for a negative
// number, one with decimals or other characters, or one too large to go out
// whole.
std::optional<std::uint32_t> ReadBatteryPulseVolume(std::string_view text);

inline constexpr std::string_view kBatteryInvalidSettingCaption = "Invalid Setting";
inline constexpr std::string_view kBatteryPulseVolumeRangeMessage =
    "Scaled Pulse Output Gallons/Pulse Must Be A Whole Number From 0 To 99999999";
// "Scaled Pulse Output Gallons/Pulse Must Be Greater Than %0.0f" with K x 32
// when the pulse volume is below it; none when it is accepted.
std::optional<std::string> BatteryMinimumPulseVolumeMessage(double kFactor,
                                                            std::uint32_t pulseVolume);
// Why the Battery dialog would refuse the record; none when it sends it.
std::optional<std::string> CheckGroveBatteryRecord(const GroveBatteryRecord& record);

inline constexpr std::string_view kTotalUnitsChangedCaption = "Flow Total Units Changed";
inline constexpr std::string_view kTotalUnitsChangedMessage =
    "Flow Total Units Have Changed Since Last Refresh. This Change Requires Flow Totals To Be "
    "Reset.\nPress OK To Continue And Reset Totals, Or Press CANCEL To Cancel And Revert To "
    "Previous Flow Total Units.";
