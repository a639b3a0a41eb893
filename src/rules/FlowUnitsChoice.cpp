/*
 * Turns a stored units code into its list row: code 1 is row 0, and a code below 1 or above the
 * table size gives none.
 */
#include "rules/FlowUnitsChoice.h"

std::optional<std::size_t> UnitsRowOf(std::int32_t unitsCode, const UnitsTable& units) {
    if (unitsCode < 1 || static_cast<std::size_t>(unitsCode) > units.size()) return std::nullopt;
    return static_cast<std::size_t>(unitsCode - 1);
}
