#pragma once
// Refusals of a dialog entry that would reach the instrument changed: a text
// that is no number (it would go out as 0), and a number whose setting
// command would be cut in its integer part (it would go out ten or more
// times smaller). Messages name the field, in the dialogs' style.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "devices/AllowedValues.h"

// Names of the fields every flow dialog has, as messages give them.
inline constexpr std::string_view kKFactorName = "K Factor";
inline constexpr std::string_view kOffsetName = "Offset";

// "Invalid K Factor:\nPlease enter a number"
std::string NotANumberMessage(std::string_view fieldName);
// "Invalid K Factor:\nThe number is too large for the instrument"
std::string TooLargeMessage(std::string_view fieldName);
// "Invalid Units/Pulse:\nMust be from 0 to 99999" (AllowedText)
std::string NotAllowedMessage(std::string_view fieldName, std::string_view allowedText);

// "Invalid High Set Point Delay:\nPlease enter a whole number from 0 to
// 65535 seconds"
std::string OutsideAllowedMessage(std::string_view fieldName, const AllowedValues& allowed);

// One float setting as it goes out on the wire.
struct FixedSettingEntry {
    std::string_view fieldName;
    std::string_view key;
    double value;
    int decimals = 6;  // the "%0.<decimals>f" the write gives it
};
// The message for the first setting whose command the ten-character cut
// would change by more than rounding; none when every one fits.
std::optional<std::string> CheckFixedSettings(std::span<const FixedSettingEntry> settings);
