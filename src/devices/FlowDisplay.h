#pragma once
// The texts a page shows for a flow monitor's poll: the rate in the unit the
// instrument keeps as its display choice, the unit's name and the version.
#include <cstdint>
#include <string>

#include "devices/RateUnits.h"

struct FlowDisplayTexts {
    std::string FlowRate;       // "%0.2f" of the rate in the chosen unit
    std::string FlowRateUnits;  // the unit's name
    std::string Version;
};

// `rateGpm` in gallons per minute; `unitsCode` is the table row plus one, a
// code below 1 counts as 1. A code beyond the table shows the first row
// (gallons per minute, the unit the instrument reports in), never a wrong row.
FlowDisplayTexts MakeFlowDisplay(const UnitsTable& rateUnits, double rateGpm,
                                 std::int32_t unitsCode, const std::string& version);
