/*
 * Produces the texts a view shows for fixed-point settings, built from the digits the setting
 * command itself carries, with trailing zeros trimmed.
 */
#include "rules/SettingText.h"

#include "devices/ReplyHelpers.h"
#include "rules/NumberText.h"

std::string SettingText(std::string_view key, double value) {
    const std::string command = FloatSetting(key, value);
    // Between "<key>=" and the CR.
    std::string text = command.substr(key.size() + 1, command.size() - key.size() - 2);
    if (text.find('.') == std::string::npos) return text;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text.empty() || text == "-") return "0";
    if (text == "-0") return "0";
    return text;
}

std::string TextGoingBack(double value, int fewest, const std::function<bool(double)>& goesBack) {
    constexpr int kMostDecimals = 9;
    for (int decimals = fewest; decimals <= kMostDecimals; ++decimals) {
        std::string text = FormatFixed(value, decimals);
        // Each candidate text is read back the way a field is read, so the result has the fewest
        // decimals whose reading goesBack accepts.
        if (goesBack(ReadNumberText(text))) return text;
    }
    return AllowedNumberText(value);
}

std::string UnitOrFactorText(const UnitsTable& units, std::optional<std::size_t> row,
                             std::string_view key, double factor) {
    if (row && *row < units.size()) return units[*row].name;
    return "(factor " + SettingText(key, factor) + ")";
}
