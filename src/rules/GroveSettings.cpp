/*
 * Converts Grove and Grove Battery records into what their dialogs show, and checks what those
 * dialogs send back. ShowGroveRecord gathers the formatted numbers and list rows into a
 * GroveShown. Where a held value matches no row, its row is none, and the ToSend functions then
 * pass the held value through unchanged. The Battery functions map pulse widths through a fixed
 * row table, read the pulse volume field as a whole number, and check that number against a range
 * and a minimum derived from K.
 */
#include "rules/GroveSettings.h"

#include <array>
#include <charconv>
#include <cmath>

#include "devices/GroveCodecs.h"
#include "rules/BirchSettings.h"
#include "rules/NumberText.h"
#include "rules/SettingText.h"

std::span<const AllowedRow> GroveDisplayModes(GroveVariant variant) {
    if (IsBidirectional(variant)) return kGroveBidiDisplayModes;
    return kGroveDisplayModes;
}

std::optional<int> GroveDisplayModeRow(GroveVariant variant, std::int32_t lcdMode) {
    // The row is the mode number itself, and a mode that is negative or past the variant's list
    // gives none.
    if (lcdMode < 0 || static_cast<std::size_t>(lcdMode) >= GroveDisplayModes(variant).size())
        return std::nullopt;
    return lcdMode;
}

std::optional<int> GrovePulseWidthRow(double pulseWidth) {
    // A width that is not an exact multiple of kPulseWidthStep has no row, so PulseWidthRowOf only
    // receives widths the list can hold.
    if (std::fmod(pulseWidth, kPulseWidthStep) != 0.0) return std::nullopt;
    return PulseWidthRowOf(pulseWidth);
}

GroveShown ShowGroveRecord(const GroveRecord& record, const CGroveDevice& device) {
    GroveShown shown;
    shown.kFactor = FormatFixed(record.KFactor, 6);
    shown.offset = FormatFixed(record.Offset, 6);
    shown.rateRow = device.RateUnitsRow(record);
    shown.totalRow = device.TotalUnitsRow(record);
    shown.displayModeRow = GroveDisplayModeRow(record.Variant, record.LcdMode);
    shown.pulseVolume = SettingText("x", record.PulseVolume);
    shown.pulseWidthRow = GrovePulseWidthRow(record.PulseWidth);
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

std::string HeldValueText(double value) {
    const auto single = static_cast<float>(value);
    std::array<char, 64> text{};
    // When narrowing to float keeps the value exactly, the float's shortest text is printed (0.5
    // gives "0.5"). Otherwise the double's shortest text is printed, so a value that float cannot
    // hold is never shown rounded.
    const auto end = static_cast<double>(single) == value
                         ? std::to_chars(text.data(), text.data() + text.size(), single).ptr
                         : std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

std::optional<int> BatteryPulseWidthRow(std::int32_t pulseWidth) {
    for (std::size_t row = 0; row < kBatteryPulseWidthRows.size(); ++row)
        if (kBatteryPulseWidthRows[row].value == pulseWidth) return static_cast<int>(row);
    return std::nullopt;
}

std::int32_t BatteryPulseWidthOfRow(int row) {
    // A row outside the table falls back to a width of 250.
    if (row < 0 || static_cast<std::size_t>(row) >= kBatteryPulseWidthRows.size()) return 250;
    return static_cast<std::int32_t>(kBatteryPulseWidthRows[static_cast<std::size_t>(row)].value);
}

std::optional<std::uint32_t> ReadBatteryPulseVolume(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    // Leading zeros cannot make a number too large.
    std::string_view number = text.substr(0, digits);
    // What follows the digits may only be a point and zeros: the setting
    // takes whole numbers, and dropping decimals would send another one.
    std::string_view rest = text.substr(digits);
    if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
    // After an optional point, anything other than zeros is refused: "12.00" reads 12 and "12.5"
    // gives none. An empty digit run passes, so "" and "." read as 0.
    if (rest.find_first_not_of('0') != std::string_view::npos) return std::nullopt;
    while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
    // Once leading zeros are stripped, more than eight digits is above 99999999 and is refused,
    // and eight or fewer digits always fit in uint32.
    if (number.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    // The sign is used only as a check here: "-0" reads as 0, while "-5" gives none.
    if (negative && value != 0) return std::nullopt;
    return value;
}

std::optional<std::string> BatteryMinimumPulseVolumeMessage(double kFactor,
                                                            std::uint32_t pulseVolume) {
    // With K = 2.5 the minimum is 80: a volume of 80 passes and 79 gives the message. A NaN
    // minimum also passes, because the comparison is then false.
    const double minimum = kFactor * 32.0;
    if (!(minimum > static_cast<double>(pulseVolume))) return std::nullopt;
    return "Scaled Pulse Output Gallons/Pulse Must Be Greater Than " + FormatFixed(minimum, 0);
}

std::optional<std::string> CheckGroveBatteryRecord(const GroveBatteryRecord& record) {
    // The range check runs first, so an oversized volume reports the range message instead of the
    // minimum.
    if (record.PulseVolume > static_cast<std::uint32_t>(kBatteryMaxPulseVolume))
        return std::string(kBatteryPulseVolumeRangeMessage);
    return BatteryMinimumPulseVolumeMessage(record.KFactor, record.PulseVolume);
}
