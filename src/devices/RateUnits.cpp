#include "devices/RateUnits.h"

UnitsTable RateUnitsBySecondMinuteHour() {
    return {
        {"gpm", 1.0},
        {"gph", 60.0},
        {"l/sec", 0.0630902},
        {"l/min", 3.785412},
        {"l/hr", 227.1247},
        {"ft3/sec", 0.002228009},
        {"ft3/min", 0.1336806},
        {"ft3/hr", 8.020833},
        {"m3/sec", 0.0000630902},
        {"m3/min", 0.003785412},
        {"m3/hr", 0.2271247},
    };
}
