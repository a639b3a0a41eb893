/*
 * Shows a double as the digits its fixed-point setting command carries. The text is cut out of
 * FloatSetting's command between the key's separator and the final character, then its trailing
 * zeros are dropped.
 */
#include "dialogs/SettingText.h"

#include <algorithm>

#include "devices/ReplyHelpers.h"

std::string SettingText(std::string_view key, double value) {
    const std::string command = FloatSetting(key, value);
    // Between "<key>=" and the CR.
    std::string text = command.substr(key.size() + 1, command.size() - key.size() - 2);
    // Only a decimal part loses zeros, so "10000" keeps every digit.
    if (text.find('.') == std::string::npos) return text;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text.empty() || text == "-") return "0";
    // A small negative value gives "-0.000000", which trims to "-0" and shows as "0".
    if (text == "-0") return "0";
    return text;
}

std::string SettingText(std::string_view key, double value, int leastDecimals) {
    std::string text = SettingText(key, value);
    if (leastDecimals <= 0) return text;
    const std::size_t point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    if (point == std::string::npos) text += '.';
    // For example, "2" with 4 becomes "2." and then "2.0000"; a text that already has more
    // decimals keeps them all.
    text.append(static_cast<std::size_t>(std::max(0, leastDecimals - decimals)), '0');
    return text;
}

std::string UnitOrFactorText(const UnitsTable& units, std::optional<std::size_t> row,
                             std::string_view key, double factor) {
    // A row past the table's end counts as no row.
    if (row && *row < units.size()) return units[*row].name;
    return "(factor " + SettingText(key, factor) + ")";
}
