/*
 * Finds the row of an allowed-values list that a reported value matches: factors within a relative
 * tolerance, codes exactly.
 */
#include "devices/DuneTables.h"

#include <cmath>

std::optional<std::size_t> DuneFactorRowOf(std::span<const AllowedRow> rows, double factor) {
    // The rows of a table lie much further apart than this.
    static constexpr double kTolerance = 1e-3;
    if (!std::isfinite(factor)) return std::nullopt;
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (std::fabs(factor - rows[row].value) <= rows[row].value * kTolerance) return row;
    return std::nullopt;
}

std::optional<std::size_t> DuneCodeRowOf(std::span<const AllowedRow> rows, double code) {
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (rows[row].value == code) return row;
    return std::nullopt;
}
