/*
 * Converts between a Dune record's values and its dialog's list rows and texts, and checks a
 * record before sending. Pulse widths map to rows in steps of 50 and filters to rows 1 to 10.
 * Texts are cut from the setting builders' commands, so a field shows exactly what the command
 * would carry.
 */
#include "dialogs/DuneSettings.h"

#include <cmath>

#include "devices/FieldCodecs.h"
#include "devices/ReplyHelpers.h"
#include "dialogs/DuneNetSettings.h"

namespace {

constexpr double kPulseWidthStep = 50.0;

// The value part of a setting command ("k=0.573500\r" -> "0.573500").
std::string ValueOf(const std::string& command) {
    // Drops the two-character "x=" prefix and the one-character terminator; the command must hold
    // at least three characters.
    return command.substr(2, command.size() - 3);
}

}  // namespace

DuneVariantKind DuneVariantOfLetter(char letter) {
    switch (letter) {
        case 'N':
            return DuneVariantKind::N2;
        case 'L':
            return DuneVariantKind::LonWorks;
        case 'B':
            return DuneVariantKind::Bacnet;
        case 'M':
            return DuneVariantKind::Modbus;
        case 'D':
            return DuneVariantKind::Net;
        default:
            return DuneVariantKind::Plain;
    }
}

// 120 gives int(120.1)/50 - 1 = 1, the 100 row. Below 50 counts as row 0, 5000 gives row 99, and
// 5050 gives 100, which has no row. The +0.1 lifts a value such as 99.9999 to 100 before
// truncation. The 1e9 check keeps the int cast in range.
std::optional<int> DunePulseWidthRow(double pulseWidth) {
    if (std::isnan(pulseWidth)) return std::nullopt;
    if (pulseWidth < kPulseWidthStep) pulseWidth = kPulseWidthStep;
    if (pulseWidth >= 1e9) return std::nullopt;
    const int row = static_cast<int>(pulseWidth + 0.1) / static_cast<int>(kPulseWidthStep) - 1;
    if (row >= kDunePulseWidthRows) return std::nullopt;
    return row;
}

double DunePulseWidthOfRow(int row) {
    return (row + 1) * kPulseWidthStep;
}

int DuneFilterRow(double filter, int defaultValue) {
    // 4.95 becomes trunc(5.05) = 5, row 4. NaN or infinity becomes 0, and 0 or anything above 10
    // falls back to the default's row.
    const double whole = std::isfinite(filter) ? std::trunc(filter + 0.1) : 0.0;
    if (whole >= 1 && whole <= kDuneFilterRows) return static_cast<int>(whole) - 1;
    return defaultValue - 1;
}

bool LonWorksRefusesEnergyTotalRow(int row) {
    return row == 2 || row == 4;
}

std::string DuneFixedText(double value) {
    return ValueOf(FloatSetting("k", value));
}

std::string DuneUnitsPerPulseText(double value) {
    return ValueOf(ShortFixedSetting("u", value));
}

bool UnitsPerPulseFits(double value) {
    // The 7 is the setting's character count.
    return FixedSettingKeepsValue("u", value, 7);
}

std::string PulseLabel(const CDuneDevice& device, const DuneRecord& record) {
    // The unit list is chosen by whether the pulse source's text contains "energy".
    const bool energy = record.PulseSource.find("energy") != std::string::npos;
    const std::string& unit =
        energy ? device
                     .EnergyTotalUnits()[static_cast<std::size_t>(
                         device.EnergyTotalUnitsIndex(record))]
                     .name
               : device.TotalUnits()[static_cast<std::size_t>(device.TotalUnitsIndex(record))].name;
    return unit + "/pulse";
}

std::optional<std::string> CheckDuneRecord(const DuneRecord& record, const CDuneDevice& device,
                                           DuneVariantKind variant) {
    // Checks run in order: the DuneLW energy unit, then units per pulse (Net's own limit, none for
    // N2), then the filters. The first failure is returned. The negated range tests also refuse
    // NaN.
    if (variant == DuneVariantKind::LonWorks &&
        LonWorksRefusesEnergyTotalRow(device.EnergyTotalUnitsIndex(record)))
        return std::string(kDuneLwEnergyUnitMessage);
    if (variant == DuneVariantKind::Net) {
        if (!DuneNetUnitsPerPulseFits(record.UnitsPerPulse))
            return std::string(kDuneNetUnitsPerPulseTooLarge);
    } else if (variant != DuneVariantKind::N2 && !UnitsPerPulseFits(record.UnitsPerPulse)) {
        return std::string(kUnitsPerPulseTooLarge);
    }
    if (!(record.FlowFilter >= 1 && record.FlowFilter <= 10))
        return "Flow Filter Coeff is out of range.\nValid range is 1.0 to 10.0";
    if (!(record.EnergyFilter >= 1 && record.EnergyFilter <= 10))
        return "Energy Filter Coeff is out of range.\nValid range is 1.0 to 10.0";
    return std::nullopt;
}
