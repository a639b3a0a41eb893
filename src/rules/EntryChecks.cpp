/*
 * Builds the "Invalid <field>:\n<reason>" messages the dialogs show, and checks float settings
 * against their ten-character cut. CheckFixedSettings walks the entries in order and returns the
 * message for the first that fails.
 */
#include "rules/EntryChecks.h"

#include "devices/ReplyHelpers.h"

namespace {
std::string InvalidFieldMessage(std::string_view fieldName, std::string_view why) {
    // Every message shares this opening; only the reason after the line break differs.
    std::string message = "Invalid ";
    message += fieldName;
    message += ":\n";
    message += why;
    return message;
}
}  // namespace

std::string NotANumberMessage(std::string_view fieldName) {
    return InvalidFieldMessage(fieldName, "Please enter a number");
}

std::string TooLargeMessage(std::string_view fieldName) {
    return InvalidFieldMessage(fieldName, "The number is too large for the instrument");
}

std::string NotAllowedMessage(std::string_view fieldName, std::string_view allowedText) {
    std::string why = "Must be ";
    why += allowedText;
    return InvalidFieldMessage(fieldName, why);
}

std::string OutsideAllowedMessage(std::string_view fieldName, const AllowedValues& allowed) {
    // The reason comes from AllowedText, so its wording follows the declared allowed values.
    return InvalidFieldMessage(fieldName, "Please enter " + AllowedText(allowed));
}

std::optional<std::string> CheckFixedSettings(std::span<const FixedSettingEntry> settings) {
    // An empty span passes. Each entry uses its own decimals with the fixed ten-character width.
    for (const FixedSettingEntry& s : settings) {
        if (!FixedSettingKeepsValue(s.key, s.value, 10, s.decimals))
            return TooLargeMessage(s.fieldName);
    }
    return std::nullopt;
}
