/*
 * Converts between Grove and Grove Battery records and what their dialogs show, and runs the
 * Battery's checks before a send. ShowGroveRecord turns a record into texts and list rows. The
 * ToSend functions turn a selection back into values, keeping the instrument's value when nothing
 * is selected. The Battery helpers map pulse widths to and from rows and parse the pulse volume
 * field. CheckGroveBatteryRecord tests range, minimum and unit rows in that order and stops at the
 * first failure.
 */
#include "dialogs/GroveSettings.h"

#include <charconv>
#include <cstdio>

#include "devices/GroveCodecs.h"
#include "dialogs/BirchSettings.h"
#include "dialogs/NumberText.h"

namespace {

// Bidirectional variants get these five entries, and every other variant gets the three below. The
// entry index is LcdMode itself.
constexpr std::array<std::string_view, 5> kBidiDisplayModes{
    "Flow Rate & Total In Active Direction", "Flow Rate In Active Direction",
    "Flow Total In Active Direction", "Flow Total In Active Direction & Both Totals",
    "Both Totals"};
constexpr std::array<std::string_view, 3> kDisplayModes{"Toggle Flow Rate & Total", "Flow Rate",
                                                        "Flow Total"};

}  // namespace

std::span<const std::string_view> GroveDisplayModes(GroveVariant variant) {
    if (IsBidirectional(variant)) return kBidiDisplayModes;
    return kDisplayModes;
}

std::optional<int> GroveDisplayModeRow(GroveVariant variant, std::int32_t lcdMode) {
    // LcdMode 4 is a row in the five-entry list but none in the three-entry list. A negative value
    // is never a row.
    if (lcdMode < 0 || static_cast<std::size_t>(lcdMode) >= GroveDisplayModes(variant).size())
        return std::nullopt;
    return lcdMode;
}

GroveShown ShowGroveRecord(const GroveRecord& record, const CGroveDevice& device) {
    GroveShown shown;
    // K, offset and both analog rates are shown with six decimals; the pulse volume is shown with
    // four.
    shown.kFactor = FormatFixed(record.KFactor, 6);
    shown.offset = FormatFixed(record.Offset, 6);
    // Rows come from the device's unit tables for this record.
    shown.rateRow = device.RateUnitsIndex(record);
    shown.totalRow = device.TotalUnitsIndex(record);
    shown.displayModeRow = GroveDisplayModeRow(record.Variant, record.LcdMode);
    shown.pulseVolume = FormatFixed(record.PulseVolume, 4);
    // A pulse width matching no list row leaves this empty. GrovePulseWidthToSend then keeps the
    // held value.
    shown.pulseWidthRow = PulseWidthRowOf(record.PulseWidth);
    shown.rate4mA = FormatFixed(record.Rate4mA, 6);
    shown.rate20mA = FormatFixed(record.Rate20mA, 6);
    return shown;
}

std::int32_t GroveDisplayModeToSend(std::optional<int> selectedRow, std::int32_t held) {
    return selectedRow ? *selectedRow : held;
}

double GrovePulseWidthToSend(std::optional<int> selectedRow, double held) {
    return selectedRow ? PulseWidthOfRow(*selectedRow) : held;
}

int BatteryPulseWidthRow(std::int32_t pulseWidth) {
    // Every value other than 50 or 100 maps to row 2, and row 2 sends 250. Reading an unlisted
    // width and sending it back therefore writes 250.
    if (pulseWidth == 50) return 0;
    if (pulseWidth == 100) return 1;
    return 2;
}

std::int32_t BatteryPulseWidthOfRow(int row) {
    if (row == 0) return 50;
    if (row == 1) return 100;
    return 250;
}

std::optional<std::uint32_t> ReadBatteryPulseVolume(std::string_view text) {
    // The sign is taken apart from the digits, so "-0" reads as 0 while "-5" gives none.
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    // Leading zeros cannot make a number too large.
    std::string_view number = text.substr(0, digits);
    while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
    // Eight significant digits at most means from_chars cannot overflow uint32. Text with no
    // digits, such as "" or "abc", leaves the value at 0.
    if (number.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    if (negative && value != 0) return std::nullopt;
    return value;
}

std::optional<std::string> BatteryMinimumPulseVolumeMessage(double kFactor,
                                                            std::uint32_t pulseVolume) {
    // With K at 2.5 the minimum is 80. A pulse volume of 80 is accepted, because the test is
    // strictly greater. A pulse volume of 79 returns "...Greater Than 80".
    const double minimum = kFactor * 32.0;
    if (!(minimum > static_cast<double>(pulseVolume))) return std::nullopt;
    return "Scaled Pulse Output Gallons/Pulse Must Be Greater Than " + FormatFixed(minimum, 0);
}

std::optional<std::string> CheckGroveBatteryRecord(const GroveBatteryRecord& record,
                                                   const CGroveBatteryDevice& device) {
    // The range check runs first, so an oversized volume gets the range message rather than the
    // minimum message.
    if (record.PulseVolume > static_cast<std::uint32_t>(kBatteryMaxPulseVolume))
        return std::string(kBatteryPulseVolumeRangeMessage);
    if (auto message = BatteryMinimumPulseVolumeMessage(record.KFactor, record.PulseVolume))
        return message;
    // An empty RowName means the unit table has no entry at that row.
    if (RowName(device.RateUnits(), record.RateUnitRow).empty())
        return "Flow Rate Units: no unit has row " + std::to_string(record.RateUnitRow);
    if (RowName(device.TotalUnits(), record.TotalUnitRow).empty())
        return "Flow Total Units: no unit has row " + std::to_string(record.TotalUnitRow);
    return std::nullopt;
}
