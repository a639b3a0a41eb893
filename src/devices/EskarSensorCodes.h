#pragma once
// The configuration words the Eskar sensor's dialog offers: a tee-mounted
// sensor (bits 12-15 = 1) with one of its eight rate units (bits 8-11, the
// row plus one) and one of its five pipe sizes (bits 0-3). A word the
// sensor holds that is none of these (another sensor type, bits the dialog
// has no row for) is written back as it is, never one the user chose.
#include <array>

#include "devices/AllowedValues.h"

inline constexpr std::array<AllowedRow, 40> kEskarSensorCodeRows{{
    {0x1100, "gpm, Other (Unlisted)"},
    {0x1101, "gpm, Tee 1.5 in"},
    {0x1102, "gpm, Tee 2 in"},
    {0x1103, "gpm, Tee 3 in"},
    {0x1104, "gpm, Tee 4 in"},
    {0x1200, "gph, Other (Unlisted)"},
    {0x1201, "gph, Tee 1.5 in"},
    {0x1202, "gph, Tee 2 in"},
    {0x1203, "gph, Tee 3 in"},
    {0x1204, "gph, Tee 4 in"},
    {0x1300, "l/sec, Other (Unlisted)"},
    {0x1301, "l/sec, Tee 1.5 in"},
    {0x1302, "l/sec, Tee 2 in"},
    {0x1303, "l/sec, Tee 3 in"},
    {0x1304, "l/sec, Tee 4 in"},
    {0x1400, "l/min, Other (Unlisted)"},
    {0x1401, "l/min, Tee 1.5 in"},
    {0x1402, "l/min, Tee 2 in"},
    {0x1403, "l/min, Tee 3 in"},
    {0x1404, "l/min, Tee 4 in"},
    {0x1500, "ft3/sec, Other (Unlisted)"},
    {0x1501, "ft3/sec, Tee 1.5 in"},
    {0x1502, "ft3/sec, Tee 2 in"},
    {0x1503, "ft3/sec, Tee 3 in"},
    {0x1504, "ft3/sec, Tee 4 in"},
    {0x1600, "ft3/min, Other (Unlisted)"},
    {0x1601, "ft3/min, Tee 1.5 in"},
    {0x1602, "ft3/min, Tee 2 in"},
    {0x1603, "ft3/min, Tee 3 in"},
    {0x1604, "ft3/min, Tee 4 in"},
    {0x1700, "m3/sec, Other (Unlisted)"},
    {0x1701, "m3/sec, Tee 1.5 in"},
    {0x1702, "m3/sec, Tee 2 in"},
    {0x1703, "m3/sec, Tee 3 in"},
    {0x1704, "m3/sec, Tee 4 in"},
    {0x1800, "m3/min, Other (Unlisted)"},
    {0x1801, "m3/min, Tee 1.5 in"},
    {0x1802, "m3/min, Tee 2 in"},
    {0x1803, "m3/min, Tee 3 in"},
    {0x1804, "m3/min, Tee 4 in"},
}};
inline constexpr AllowedValues kEskarSensorCodes{.rows = kEskarSensorCodeRows};
