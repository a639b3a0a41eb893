#pragma once
// The Grove's and the Grove Battery's settings as their dialogs show them
// and check them: list texts, the rows a record selects, the Battery's
// minimum pulse volume. Qt-free, shared with the command line.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "devices/CGroveBatteryDevice.h"
#include "devices/CGroveDevice.h"

// The Grove's display mode entries for a variant; the entry number is LcdMode.
std::span<const std::string_view> GroveDisplayModes(GroveVariant variant);
// The entry LcdMode selects; none when it names no entry of the variant's list.
std::optional<int> GroveDisplayModeRow(GroveVariant variant, std::int32_t lcdMode);

inline constexpr std::array<std::string_view, 3> kGroveOutputModes{
    "Dual Pulse", "Pulse + Direction", "Raw Pulse"};
inline constexpr std::int32_t kGroveRawPulse = 2;

struct GroveShown {
    std::string kFactor;  // "%f"
    std::string offset;
    int rateRow = 0;
    int totalRow = 0;
    std::optional<int> displayModeRow;
    std::string pulseVolume;  // "%1.4f"
    std::optional<int> pulseWidthRow;
    std::string rate4mA;
    std::string rate20mA;
};
GroveShown ShowGroveRecord(const GroveRecord& record, const CGroveDevice& device);

// What the Grove dialog writes for a display mode or pulse width list with
// no selection: the value the instrument holds, never a -1 or 0 of its own.
std::int32_t GroveDisplayModeToSend(std::optional<int> selectedRow, std::int32_t held);
double GrovePulseWidthToSend(std::optional<int> selectedRow, double held);

// The Grove Battery's lists.
inline constexpr std::array<std::string_view, 3> kBatteryPulseWidths{"50", "100", "250"};
inline constexpr std::array<std::string_view, 3> kBatteryDisplayModes{"Toggle Rate/Flow",
                                                                      "Flow Rate", "Flow Total"};
// 50 ms selects row 0, 100 row 1, anything else row 2.
int BatteryPulseWidthRow(std::int32_t pulseWidth);
std::int32_t BatteryPulseWidthOfRow(int row);

// The pulse volume field read as a whole number (an optional minus sign and
// the digits before any other character); none for a negative number or one
// too large to go out whole.
std::optional<std::uint32_t> ReadBatteryPulseVolume(std::string_view text);

inline constexpr std::string_view kBatteryInvalidSettingCaption = "Invalid Setting";
inline constexpr std::string_view kBatteryPulseVolumeRangeMessage =
    "Scaled Pulse Output Gallons/Pulse Must Be A Whole Number From 0 To 99999999";
// "Scaled Pulse Output Gallons/Pulse Must Be Greater Than %0.0f" with K x 32
// when the pulse volume is below it; none when it is accepted.
std::optional<std::string> BatteryMinimumPulseVolumeMessage(double kFactor,
                                                            std::uint32_t pulseVolume);
// Why the Battery dialog would refuse the record; none when it sends it.
std::optional<std::string> CheckGroveBatteryRecord(const GroveBatteryRecord& record,
                                                   const CGroveBatteryDevice& device);

inline constexpr std::string_view kTotalUnitsChangedCaption = "Flow Total Units Changed";
inline constexpr std::string_view kTotalUnitsChangedMessage =
    "Flow Total Units Have Changed Since Last Refresh. This Change Requires Flow Totals To Be "
    "Reset.\nPress OK To Continue And Reset Totals, Or Press CANCEL To Cancel And Revert To "
    "Previous Flow Total Units.";
