#pragma once
// The Dune's settings as its parameter dialog shows them, and back: the
// lists (pulse widths, filters, units), the texts of the numbers in the
// precision their settings carry, the dialog's corrections and refusals.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "devices/CDuneDevice.h"

// The variant (DuneTables.h) from the page's device-type letter (V, N, L,
// B, M, D); plain for any other.
DuneVariantKind DuneVariantOfLetter(char letter);

inline constexpr int kDunePulseWidthRows = 100;  // "50" to "5000" ms
inline constexpr int kDuneFilterRows = 10;       // "1" to "10"
// The filters' defaults, where an instrument's value has no row.
inline constexpr int kDuneFlowFilterDefault = 5;
inline constexpr int kDuneEnergyFilterDefault = 1;
// Characters the units-per-pulse field takes: what its seven-character
// setting keeps after "u=".
inline constexpr int kUnitsPerPulseLength = 5;
// The DuneN2's units per pulse is a float: its field takes eight.
inline constexpr int kN2UnitsPerPulseLength = 8;
// The field's name in messages.
inline constexpr std::string_view kUnitsPerPulseName = "Units/Pulse";

inline constexpr std::string_view kDuneLwEnergyUnitMessage =
    "You have selected an energy unit that is incompatible with the DuneLW.\nPlease change the "
    "energy unit drop box to a unit other than MWh or MBTU.";
inline constexpr std::string_view kUnitsPerPulseTooLarge =
    "Units/Pulse is too large:\nthe instrument takes at most five characters (up to 99999)";

// The pulse-width row of a width; none for a width the list does not have
// (75, 20, 6000), which is kept as the instrument's.
std::optional<int> DunePulseWidthRow(double pulseWidth);
double DunePulseWidthOfRow(int row);
// The filter row of a coefficient (1 to 10); none for any other, which is
// kept as the instrument's.
std::optional<int> DuneFilterRow(double filter);

// The energy-total rows the DuneLW cannot total (MBtu, MWh).
bool LonWorksRefusesEnergyTotalRow(int row);

// K and offset as their ten-character setting carries them ("0.573500"); a
// value whose integer part the setting would cut, in full.
std::string DuneFixedText(double value);
// Units per pulse as its seven-character setting carries it ("10.00"); a
// value whose integer part the setting would cut, in full.
std::string DuneUnitsPerPulseText(double value);
// True when the setting keeps the value's integer part.
bool UnitsPerPulseFits(double value);
// K, offset and units per pulse as the variant's port carries them: the
// DuneN2's single-precision floats in full ("123456", "1234.5677"), the
// service port's settings as above.
std::string DuneFixedTextFor(DuneVariantKind variant, double value);
std::string DuneUnitsPerPulseTextFor(DuneVariantKind variant, double value);

// A value the instrument holds that no list row has, as it is: the
// shortest text that reads back the same ("0.5", "75").
std::string DuneHeldText(double value);
// The unit's name, or "(factor 0.5)" for a factor no unit has (never the
// nearest unit's name).
std::string DuneUnitText(const DuneUnitsTable& table, std::optional<int> row, double factor);

// The label of the units-per-pulse field: "<total unit>/pulse".
std::string PulseLabel(const CDuneDevice& device, const DuneRecord& record);

// One number typed into a field of a Dune dialog.
struct DuneTypedEntry {
    std::string_view fieldName;    // as messages name it ("K Factor")
    std::string_view recordField;  // the record's name ("KFactor")
    double typed;
    double held;  // what the record holds: the instrument's value until sent
};
// The message for the first entry that the variant's setting would change
// on its way (an integer part its command cuts) or, when it is not the
// value held, that the setting does not take (DuneSettingOf); none when
// every one can go as typed.
std::optional<std::string> CheckDuneEntries(DuneVariantKind variant,
                                            std::span<const DuneTypedEntry> entries);

// The record's refusal as the dialog would give it (the DuneLW's energy
// unit, units per pulse too large for its setting); none to send. What
// each setting takes is declared with it (DuneSettingOf).
std::optional<std::string> CheckDuneRecord(const DuneRecord& record, const CDuneDevice& device,
                                           DuneVariantKind variant);
