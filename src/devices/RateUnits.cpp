/*
 * Builds units tables of names and factors from allowed rows, keeping the rows' order.
 */
#include "devices/RateUnits.h"

UnitsTable UnitsTableOf(std::span<const AllowedRow> rows) {
    UnitsTable table;
    table.reserve(rows.size());
    // Each row's value is its factor; the name is copied into an owned string.
    for (const AllowedRow& row : rows) table.push_back({std::string(row.name), row.value});
    return table;
}

UnitsTable RateUnitsBySecondMinuteHour() {
    return UnitsTableOf(kRateRowsBySecondMinuteHour);
}
