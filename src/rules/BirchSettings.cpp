/*
 * Converts a BirchRecord to and from its dialog. The flow-rate units row picks one of four pulse
 * units, and the pulse volume is shown as the held value divided by that unit's factor and stored
 * as the entered value times it. The pulse width is a list of 50 ms steps, kept as rows by
 * PulseWidthRowOf and PulseWidthOfRow. ChangePulseUnits re-expresses the shown volume when the
 * units row changes. CheckBirchEntries and StoreBirchEntries check and copy the entries, and
 * CheckBirchRecord applies the same checks to a whole record.
 */
#include "rules/BirchSettings.h"

#include <array>
#include <cmath>

#include "devices/ReplyHelpers.h"
#include "rules/EntryChecks.h"
#include "rules/FlowUnitsChoice.h"
#include "rules/NumberText.h"
#include "rules/SettingText.h"

namespace {

constexpr PulseUnit kCubicFeet{"Cubic Feet", kPulseCubicFeet, 0.1336806};
constexpr PulseUnit kCubicMeters{"Cubic Meters", kPulseCubicMeters, 0.003785412};
constexpr PulseUnit kGallons{"Gallons", kPulseGallons, 1.0};
constexpr PulseUnit kLiters{"Liters", kPulseLiters, 3.785412};

// Flow-rate rows in pairs: gpm/gph, l/sec/l/min, ft3/sec/ft3/min, m3/sec/m3/min.
constexpr std::array<const PulseUnit*, 8> kUnitOfRow{&kGallons,     &kGallons,    &kLiters,
                                                     &kLiters,      &kCubicFeet,  &kCubicFeet,
                                                     &kCubicMeters, &kCubicMeters};

// This mask selects bits 4 to 7, the second hex digit of a pulse-units code.
constexpr std::int32_t kPulseUnitDigit = 0xF0;

}  // namespace

const PulseUnit& PulseUnitOfCode(std::int32_t pulseUnitsCode) {
    // For example, 0x31 gives digit 3, which is liters. Digits 2 and 4 to 15 fall to gallons.
    switch ((pulseUnitsCode & kPulseUnitDigit) >> 4) {
        case 0:
            return kCubicFeet;
        case 1:
            return kCubicMeters;
        case 3:
            return kLiters;
        default:
            return kGallons;
    }
}

std::optional<PulseUnit> PulseUnitOfUnitsRow(std::size_t unitsRow) {
    // Rows 8 and above have no unit, and each pair of rows shares one unit.
    if (unitsRow >= kUnitOfRow.size()) return std::nullopt;
    return *kUnitOfRow[unitsRow];
}

double PulseFactorOfText(std::string_view text) {
    // Gallons is not searched because its factor is 1, the same value returned for unmatched text.
    for (const PulseUnit* unit : {&kCubicFeet, &kCubicMeters, &kLiters})
        if (text == unit->text) return unit->factor;
    return 1.0;
}

std::optional<int> PulseWidthRowOf(double pulseWidth) {
    // Whole steps only: a width between rows (75 ms) has none.
    if (!(pulseWidth > -1.0 && pulseWidth < 2147483648.0)) return std::nullopt;
    // For example, 75 leaves 25 and has no row, while 100 gives 100 / 50 - 1 = row 1.
    if (std::fmod(pulseWidth, kPulseWidthStep) != 0.0) return std::nullopt;
    const int row = static_cast<int>(pulseWidth) / static_cast<int>(kPulseWidthStep) - 1;
    // This refuses 0 (row -1) and 5050 or above (row 100 or more).
    if (row < 0 || row >= kPulseWidthRows) return std::nullopt;
    return row;
}

double PulseWidthOfRow(int row) {
    // This is the inverse of PulseWidthRowOf, so row 1 gives 100.
    return row * kPulseWidthStep + kPulseWidthStep;
}

std::string PulseWidthText(int row) {
    // The text gives the same number as PulseWidthOfRow, so row 99 gives "5000".
    return std::to_string((row + 1) * 50);
}

BirchShown ShowBirchRecord(const BirchRecord& record, const UnitsTable& units) {
    BirchShown shown;
    shown.kFactor = FormatFixed(record.KFactor, 6);
    shown.offset = FormatFixed(record.Offset, 6);
    shown.unitsRow = UnitsRowOf(record.UnitsCode, units);
    shown.pulseWidthRow = PulseWidthRowOf(record.PulseWidth);
    const PulseUnit& unit = PulseUnitOfCode(record.PulseUnitsCode);
    shown.pulseUnit = unit.text;
    // Send writes the field's number times the unit's factor.
    shown.pulseVolume = TextGoingBack(record.PulseVolume / unit.factor, 4, [&](double typed) {
        return FloatSetting("x", typed * unit.factor) == FloatSetting("x", record.PulseVolume);
    });
    return shown;
}

PulseUnitsChange ChangePulseUnits(std::optional<std::size_t> newUnitsRow,
                                  std::int32_t pulseUnitsCode, std::string_view shownUnit,
                                  double shownVolume) {
    // The unit digit is cleared first so that the new unit's code can be ORed in. With no unit,
    // the shown unit and volume come back unchanged.
    PulseUnitsChange change{pulseUnitsCode & ~kPulseUnitDigit, shownUnit, shownVolume};
    const std::optional<PulseUnit> unit =
        newUnitsRow ? PulseUnitOfUnitsRow(*newUnitsRow) : std::nullopt;
    if (!unit) return change;
    change.pulseUnitsCode |= unit->code;
    change.pulseUnit = unit->text;
    // The shown volume is converted from the old unit to the new one. For example, 2 shown in
    // gallons becomes 2 × 3.785412 / 1 = 7.570824 in liters.
    change.pulseVolume = shownVolume * unit->factor / PulseFactorOfText(shownUnit);
    return change;
}

std::optional<std::string_view> CheckBirchEntries(const BirchEntries& entries) {
    // Unlike the Alder check, the bound here is the eight pulse-unit rows, not the units table.
    if (!entries.unitsRow || *entries.unitsRow >= kUnitOfRow.size()) return kNoUnitsMessage;
    if (entries.pulseWidthRow &&
        (*entries.pulseWidthRow < 0 || *entries.pulseWidthRow >= kPulseWidthRows))
        return kNoPulseWidthMessage;
    return std::nullopt;
}

void StoreBirchEntries(const BirchEntries& entries, BirchRecord& record) {
    record.KFactor = entries.kFactor;
    record.Offset = entries.offset;
    // A row with no pulse unit leaves the units code, pulse volume and pulse-units code untouched.
    if (entries.unitsRow) {
        if (const std::optional<PulseUnit> unit = PulseUnitOfUnitsRow(*entries.unitsRow)) {
            record.UnitsCode = static_cast<std::int32_t>(*entries.unitsRow) + 1;
            record.PulseVolume = entries.pulseVolume * unit->factor;
            // The whole code is replaced here, whereas ChangePulseUnits keeps the bits outside the
            // unit digit.
            record.PulseUnitsCode = unit->code;
        }
    }
    // With no width row, the held width is kept.
    if (entries.pulseWidthRow) record.PulseWidth = PulseWidthOfRow(*entries.pulseWidthRow);
}

std::optional<std::string> CheckBirchSettingsFit(const BirchRecord& record) {
    const FixedSettingEntry settings[] = {
        {kOffsetName, "o", record.Offset},
        {kKFactorName, "k", record.KFactor},
        {kPulseVolumeName, "x", record.PulseVolume},
        {kPulseWidthName, "w", record.PulseWidth},
    };
    return CheckFixedSettings(settings);
}

std::optional<std::string_view> CheckBirchRecord(const BirchRecord& record,
                                                 const UnitsTable& units) {
    // The volume and factors stay 0 because the checks here do not read them.
    BirchEntries entries;
    entries.unitsRow = UnitsRowOf(record.UnitsCode, units);
    // The list offers whole steps of 50 ms only.
    entries.pulseWidthRow = PulseWidthRowOf(record.PulseWidth);
    if (const auto problem = CheckBirchEntries(entries)) return problem;
    // A whole record has no held width to keep, so a width off the 50 ms steps, such as 0 or 75,
    // is refused.
    if (!entries.pulseWidthRow) return kNoPulseWidthMessage;
    return std::nullopt;
}
