#pragma once
// Units tables: names, each with the factor that turns the instrument's base
// unit (US gallons per minute for rates) into that unit.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "devices/AllowedValues.h"

struct UnitsRow {
    std::string name;  // at most 9 characters
    double factor;
};

using UnitsTable = std::vector<UnitsRow>;

// The eleven rate rows of the models that offer each volume per second,
// minute and hour: gpm, gph, then l, ft3 and m3 (l/sec ... m3/hr). Each
// row's value is its factor.
inline constexpr std::array<AllowedRow, 11> kRateRowsBySecondMinuteHour{{
    {1.0, "gpm"},
    {60.0, "gph"},
    {0.0630902, "l/sec"},
    {3.785412, "l/min"},
    {227.1247, "l/hr"},
    {0.002228009, "ft3/sec"},
    {0.1336806, "ft3/min"},
    {8.020833, "ft3/hr"},
    {0.0000630902, "m3/sec"},
    {0.003785412, "m3/min"},
    {0.2271247, "m3/hr"},
}};

// A units table of rows whose values are factors.
UnitsTable UnitsTableOf(std::span<const AllowedRow> rows);
UnitsTable RateUnitsBySecondMinuteHour();
