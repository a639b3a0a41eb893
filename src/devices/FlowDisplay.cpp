/*
 * Turns a flow monitor's rate in gallons per minute into display texts. The unit is chosen by a
 * one-based units code that indexes the rate units table, and the rate is multiplied by that row's
 * factor and printed with two decimals. An empty table shows the raw rate with no unit name, and a
 * code outside the table falls back to the first row.
 */
#include "devices/FlowDisplay.h"

#include <cstdio>

namespace {

std::string TwoDecimals(double value) {
    // Large enough for any double printed with two decimals.
    char text[400];
    std::snprintf(text, sizeof text, "%0.2f", value);
    return text;
}

}  // namespace

FlowDisplayTexts MakeFlowDisplay(const UnitsTable& rateUnits, double rateGpm,
                                 std::int32_t unitsCode, const std::string& version) {
    FlowDisplayTexts texts;
    texts.Version = version;
    // A code of 0 or below is treated as 1, so row 0 is chosen. Code 4 selects row 3.
    const std::int32_t code = unitsCode < 1 ? 1 : unitsCode;
    const std::size_t row = static_cast<std::size_t>(code) - 1;
    if (rateUnits.empty()) {
        texts.FlowRate = TwoDecimals(rateGpm);
        return texts;
    }
    // An out-of-range code, for example 9 in an eight-row table, uses the first row's factor and
    // name.
    const UnitsRow& unit = row < rateUnits.size() ? rateUnits[row] : rateUnits.front();
    texts.FlowRate = TwoDecimals(rateGpm * unit.factor);
    texts.FlowRateUnits = unit.name;
    return texts;
}
