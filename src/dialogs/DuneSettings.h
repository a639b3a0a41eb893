#pragma once
// The Dune's settings as its parameter dialog shows them, and back: the
// lists (pulse widths, filters, units), the texts of the numbers in the
// precision their settings carry, the dialog's corrections and refusals.
#include <optional>
#include <string>
#include <string_view>

#include "devices/CDuneDevice.h"

// Which port and which operations a Dune is served by.
// Net is the Dune BN/MB, whose one network port the user sets to BACnet or
// Modbus.
enum class DuneVariantKind { Plain, LonWorks, N2, Bacnet, Modbus, Net };
// From the page's device-type letter (V, N, L, B, M, D); plain for any other.
DuneVariantKind DuneVariantOfLetter(char letter);

inline constexpr int kDunePulseWidthRows = 100;  // "50" to "5000" ms
inline constexpr int kDuneFilterRows = 10;       // "1" to "10"
// The filters' defaults, where an instrument's value has no row.
inline constexpr int kDuneFlowFilterDefault = 5;
inline constexpr int kDuneEnergyFilterDefault = 1;
// Characters the units-per-pulse field takes: what its seven-character
// setting keeps after "u=".
inline constexpr int kUnitsPerPulseLength = 5;

inline constexpr std::string_view kDuneLwEnergyUnitMessage =
    "You have selected an energy unit that is incompatible with the DuneLW.\nPlease change the "
    "energy unit drop box to a unit other than MWh or MBTU.";
inline constexpr std::string_view kFlowFilterCorrected =
    "Flow Filter Coeff was out of range and set to the default value of 5.\nValid range is 1.0 "
    "to 10.0";
inline constexpr std::string_view kEnergyFilterCorrected =
    "Energy Filter Coeff was out of range and set to the default value of 1.\nValid range is 1.0 "
    "to 10.0";
inline constexpr std::string_view kUnitsPerPulseTooLarge =
    "Units/Pulse is too large:\nthe instrument takes at most five characters (up to 99999)";

// The pulse-width row of a width (below 50 counts as 50); none beyond the list.
std::optional<int> DunePulseWidthRow(double pulseWidth);
double DunePulseWidthOfRow(int row);
// The filter row of a coefficient; the default's row when it has none.
int DuneFilterRow(double filter, int defaultValue);

// The energy-total rows the DuneLW cannot total (MBtu, MWh).
bool LonWorksRefusesEnergyTotalRow(int row);

// K and offset as their ten-character setting carries them ("0.573500").
std::string DuneFixedText(double value);
// Units per pulse as its seven-character setting carries it ("10.00").
std::string DuneUnitsPerPulseText(double value);
// True when the setting keeps the value's integer part.
bool UnitsPerPulseFits(double value);

// The label of the units-per-pulse field: "<total unit>/pulse".
std::string PulseLabel(const CDuneDevice& device, const DuneRecord& record);

// The record's refusal as the dialog would give it (the DuneLW's energy
// unit, units per pulse too large, filters out of range); none to send.
std::optional<std::string> CheckDuneRecord(const DuneRecord& record, const CDuneDevice& device,
                                           DuneVariantKind variant);
