#pragma once
// Units tables: names, each with the factor that turns the instrument's base
// unit (US gallons per minute for rates) into that unit.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "devices/AllowedValues.h"

struct UnitsRow {
    std::string name;  // at most 9 characters
    double factor;
};

using UnitsTable = std::vector<UnitsRow>;

// The rate units every model's list picks from, each named once with its
// factor (a row's value is its factor).
inline constexpr AllowedRow kGallonsPerMinute{1.0, "gpm"};
inline constexpr AllowedRow kGallonsPerHour{60.0, "gph"};
inline constexpr AllowedRow kLitersPerSecond{0.0630902, "l/sec"};
inline constexpr AllowedRow kLitersPerMinute{3.785412, "l/min"};
inline constexpr AllowedRow kLitersPerHour{227.1247, "l/hr"};
inline constexpr AllowedRow kCubicFeetPerSecond{0.002228009, "ft3/sec"};
inline constexpr AllowedRow kCubicFeetPerMinute{0.1336806, "ft3/min"};
inline constexpr AllowedRow kCubicFeetPerHour{8.020833, "ft3/hr"};
inline constexpr AllowedRow kCubicMetersPerSecond{0.0000630902, "m3/sec"};
inline constexpr AllowedRow kCubicMetersPerMinute{0.003785412, "m3/min"};
inline constexpr AllowedRow kCubicMetersPerHour{0.2271247, "m3/hr"};

// The eleven rate rows of the models that offer each volume per second,
// minute and hour: gpm, gph, then l, ft3 and m3 (l/sec ... m3/hr).
inline constexpr std::array<AllowedRow, 11> kRateRowsBySecondMinuteHour{{
    kGallonsPerMinute,
    kGallonsPerHour,
    kLitersPerSecond,
    kLitersPerMinute,
    kLitersPerHour,
    kCubicFeetPerSecond,
    kCubicFeetPerMinute,
    kCubicFeetPerHour,
    kCubicMetersPerSecond,
    kCubicMetersPerMinute,
    kCubicMetersPerHour,
}};

// The eight rate rows of the flow monitors (and of the Eskar sensor after
// its own): the same without l, ft3 and m3 per hour.
inline constexpr std::array<AllowedRow, 8> kRateRowsBySecondMinute{{
    kGallonsPerMinute,
    kGallonsPerHour,
    kLitersPerSecond,
    kLitersPerMinute,
    kCubicFeetPerSecond,
    kCubicFeetPerMinute,
    kCubicMetersPerSecond,
    kCubicMetersPerMinute,
}};

// `first`'s rows, then `second`'s: a family's table that adds rows of its
// own to a shared one.
template <std::size_t N, std::size_t M>
constexpr std::array<AllowedRow, N + M> JoinedRows(const std::array<AllowedRow, N>& first,
                                                   const std::array<AllowedRow, M>& second) {
    std::array<AllowedRow, N + M> rows{};
    for (std::size_t i = 0; i < N; ++i) rows[i] = first[i];
    for (std::size_t i = 0; i < M; ++i) rows[N + i] = second[i];
    return rows;
}

// A units table of rows whose values are factors.
UnitsTable UnitsTableOf(std::span<const AllowedRow> rows);
UnitsTable RateUnitsBySecondMinuteHour();
