#pragma once
// Units tables: names, each with the factor that turns the instrument's base
// unit (US gallons per minute for rates) into that unit.
#include <string>
#include <vector>

struct UnitsRow {
    std::string name;  // at most 9 characters
    double factor;
};

using UnitsTable = std::vector<UnitsRow>;

// The eleven rate rows of the models that offer each volume per second,
// minute and hour: gpm, gph, then l, ft3 and m3 (l/sec ... m3/hr).
UnitsTable RateUnitsBySecondMinuteHour();
