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
