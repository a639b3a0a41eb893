#pragma once
// The Dune family's lists, in one place: the units the meter takes as
// conversion factors (each with its building-network unit number), the
// network bit rates and Modbus framings, and the other settings its dialogs
// offer as rows. The driver's tables, the dialogs' lists and the values the
// command line takes are all made from these.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "devices/AllowedValues.h"

// Which port and which operations a Dune is served by. Net is the Dune
// BN/MB, whose one network port the user sets to BACnet or Modbus.
enum class DuneVariantKind { Plain, LonWorks, N2, Bacnet, Modbus, Net };

struct DuneUnitDef {
    std::string_view name;  // at most 9 characters
    double factor;          // of the base unit: gpm, gallons, KBtu/hr, Btu
    std::int32_t unitCode;  // building-network engineering-units number
};

inline constexpr std::array<DuneUnitDef, 11> kDuneRateUnits{{
    {"gpm", 1.0, 89},
    {"gph", 60.0, 513},
    {"l/sec", 0.0630902, 87},
    {"l/min", 3.785412, 88},
    {"l/hr", 227.1247, 136},
    {"ft3/sec", 0.002228009, 142},
    {"ft3/min", 0.1336806, 84},
    {"ft3/hr", 8.020833, 514},
    {"m3/sec", 0.0000630902, 85},
    {"m3/min", 0.003785412, 165},
    {"m3/hr", 0.2271247, 135},
}};
inline constexpr std::array<DuneUnitDef, 6> kDuneTotalUnits{{
    {"Gallons", 1.0, 83},
    {"Galx100", 0.01, 516},
    {"Galx1000", 0.001, 517},
    {"Liters", 3.785412, 82},
    {"ft3", 0.1336806, 79},
    {"m3", 0.003785412, 80},
}};
inline constexpr std::array<DuneUnitDef, 6> kDuneEnergyRateUnits{{
    {"KBtu/min", 0.01666667, 515},
    {"KBtu/hr", 1.0, 157},
    {"KW", 0.293071, 48},
    {"MW", 0.000293071, 49},
    {"hp", 0.3926652, 51},
    {"Tons", 0.08333331, 52},
}};
inline constexpr std::array<DuneUnitDef, 7> kDuneEnergyTotalUnits{{
    {"Btu", 1.0, 20},
    {"KBtu", 0.001, 147},
    {"MBtu", 0.000001, 148},
    {"KWh", 0.000293071, 19},
    {"MWh", 0.000000293071, 146},
    {"KJ", 1.055056, 17},
    {"MJ", 0.001055056, 126},
}};

// A units table as the rows of its factor setting.
template <std::size_t N>
constexpr std::array<AllowedRow, N> DuneFactorRows(const std::array<DuneUnitDef, N>& units) {
    std::array<AllowedRow, N> rows{};
    for (std::size_t i = 0; i < N; ++i) rows[i] = {units[i].factor, units[i].name};
    return rows;
}
inline constexpr auto kDuneRateFactorRows = DuneFactorRows(kDuneRateUnits);
inline constexpr auto kDuneTotalFactorRows = DuneFactorRows(kDuneTotalUnits);
inline constexpr auto kDuneEnergyRateFactorRows = DuneFactorRows(kDuneEnergyRateUnits);
inline constexpr auto kDuneEnergyTotalFactorRows = DuneFactorRows(kDuneEnergyTotalUnits);

// The row of the factor the instrument reports: the row whose factor it is,
// within a part in a thousand (what the reply's digits or single precision
// keep of it); none for a factor that no row has, which is never taken for
// the nearest unit.
std::optional<std::size_t> DuneFactorRowOf(std::span<const AllowedRow> rows, double factor);

// The Dune BN/MB's network lists: codes in the list's order.
inline constexpr std::array<AllowedRow, 4> kDuneBitRateRows{{
    {0, "9600"},
    {1, "19200"},
    {2, "38400"},
    {3, "76800"},
}};
inline constexpr std::array<AllowedRow, 2> kDuneModbusModeRows{{{2, "RTU"}, {1, "ASCII"}}};
inline constexpr std::array<AllowedRow, 3> kDuneProtocolRows{{
    {0, "Pulse Out Only"},
    {1, "BACnet"},
    {2, "Modbus"},
}};
// The temperature sensor types.
inline constexpr std::array<AllowedRow, 3> kDuneTempRangeRows{{
    {0, "10K Therm"},
    {1, "1K RTD"},
    {3, "100 RTD"},
}};

// The row of a code in a code list; none for a code no row has.
std::optional<std::size_t> DuneCodeRowOf(std::span<const AllowedRow> rows, double code);
