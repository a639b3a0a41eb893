/*
 * Turns Dune dialog values into the texts their settings carry, and maps list rows (variants,
 * pulse widths, filters, units) to values and back. It also holds the checks run before a Send.
 * Each text function first asks whether the setting keeps the value's integer part. If it does,
 * the function shows the command's value part; if not, it shows the full value. CheckDuneEntries
 * checks typed fields against each variant's setting, and CheckDuneRecord checks the assembled
 * record. Each returns only the first refusal.
 */
#include "rules/DuneSettings.h"

#include <cmath>

#include "devices/FieldCodecs.h"
#include "devices/ReplyHelpers.h"
#include "rules/DuneNetSettings.h"
#include "rules/EntryChecks.h"
#include "rules/NumberText.h"

namespace {

constexpr double kPulseWidthStep = 50.0;

// The value part of a setting command ("k=0.573500\r" -> "0.573500").
std::string ValueOf(const std::string& command) {
    // Needs a command of at least three characters: the key, '=' and one final character. With
    // "k=0.573500\r" (11 characters), substr(2, 8) yields "0.573500".
    return command.substr(2, command.size() - 3);
}

}  // namespace

DuneVariantKind DuneVariantOfLetter(char letter) {
    // Letters are case-sensitive, and 'V' falls to Plain along with any other letter.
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

std::optional<int> DunePulseWidthRow(double pulseWidth) {
    // Only exact matches count: 100 finds row 1, while 75 finds none.
    for (int row = 0; row < kDunePulseWidthRows; ++row)
        if (DunePulseWidthOfRow(row) == pulseWidth) return row;
    return std::nullopt;
}

double DunePulseWidthOfRow(int row) {
    // Row 0 is 50 and row 99 is 5000.
    return (row + 1) * kPulseWidthStep;
}

std::optional<int> DuneFilterRow(double filter) {
    // Only whole coefficients 1 to 10 have rows, so 3 gives row 2 and 2.5 gives none.
    for (int n = 1; n <= kDuneFilterRows; ++n)
        if (filter == n) return n - 1;
    return std::nullopt;
}

bool LonWorksRefusesEnergyTotalRow(int row) {
    // Only rows 2 and 4 are refused.
    return row == 2 || row == 4;
}

std::string DuneFixedText(double value) {
    // When the integer part would be cut, the full value is shown to six decimals rather than a
    // cut one.
    if (!FixedSettingKeepsValue("k", value)) return FormatFixed(value, 6);
    return ValueOf(FloatSetting("k", value));
}

std::string DuneUnitsPerPulseText(double value) {
    if (!UnitsPerPulseFits(value)) return FormatFixed(value, 3);
    return ValueOf(ShortFixedSetting("u", value));
}

bool UnitsPerPulseFits(double value) {
    // Seven characters in all, with three decimals.
    return FixedSettingKeepsValue("u", value, 7, 3);
}

std::string DuneFixedTextFor(DuneVariantKind variant, double value) {
    // The DuneN2 keeps floats, so its text is the single-precision value's; every other variant
    // uses the setting text, including Net.
    if (variant == DuneVariantKind::N2) return DuneSingleText(static_cast<float>(value));
    return DuneFixedText(value);
}

std::string DuneUnitsPerPulseTextFor(DuneVariantKind variant, double value) {
    switch (variant) {
        case DuneVariantKind::N2:
            return DuneSingleText(static_cast<float>(value));
        case DuneVariantKind::Net:
            return DuneNetUnitsPerPulseText(value);
        default:
            return DuneUnitsPerPulseText(value);
    }
}

std::string DuneHeldText(double value) {
    // A value read as single precision is shown as such: 0.3, not
    // 0.30000001192092896.
    const auto single = static_cast<float>(value);
    // NaN and infinities, and doubles no float equals, go to AllowedNumberText instead.
    if (std::isfinite(value) && static_cast<double>(single) == value) return DuneSingleText(single);
    return AllowedNumberText(value);
}

std::string DuneUnitText(const DuneUnitsTable& table, std::optional<int> row, double factor) {
    // A missing row, a negative row or one past the table all fall back to the factor text.
    if (row && *row >= 0 && static_cast<std::size_t>(*row) < table.size())
        return table[static_cast<std::size_t>(*row)].name;
    return "(factor " + DuneHeldText(factor) + ")";
}

std::string PulseLabel(const CDuneDevice& device, const DuneRecord& record) {
    // The substring match is case-sensitive; any other source uses the flow total's units and
    // factor.
    const bool energy = record.PulseSource.find("energy") != std::string::npos;
    const std::string unit =
        energy ? DuneUnitText(device.EnergyTotalUnits(), device.EnergyTotalUnitsRow(record),
                              record.EnergyTotalFactor)
               : DuneUnitText(device.TotalUnits(), device.TotalUnitsRow(record),
                              record.FlowTotalFactor);
    return unit + "/pulse";
}

std::optional<std::string> CheckDuneEntries(DuneVariantKind variant,
                                            std::span<const DuneTypedEntry> entries) {
    for (const DuneTypedEntry& entry : entries) {
        const auto setting = DuneSettingOf(variant, entry.recordField);
        // Fields the variant has no setting for are skipped.
        if (!setting) continue;
        const FieldValue typed(entry.typed);
        // A cut integer part is refused even when the value is the one already held.
        if (setting->codec->refusal(setting->settingKey, typed))
            return TooLargeMessage(entry.fieldName);
        // What the instrument holds goes back as it is.
        if (entry.typed == entry.held || !setting->allowed) continue;
        // An entry fails here only when it differs from the held value and the setting declares
        // allowed values.
        if (AllowedRefusal(*setting->allowed, *setting->codec, setting->settingKey, typed))
            return NotAllowedMessage(entry.fieldName, AllowedText(*setting->allowed));
    }
    return std::nullopt;
}

std::optional<std::string> CheckDuneRecord(const DuneRecord& record, const CDuneDevice& device,
                                           DuneVariantKind variant) {
    // The LonWorks energy unit is checked first, so a record with both problems gets only this
    // message.
    if (variant == DuneVariantKind::LonWorks)
        if (const auto row = device.EnergyTotalUnitsRow(record);
            row && LonWorksRefusesEnergyTotalRow(*row))
            return std::string(kDuneLwEnergyUnitMessage);
    // The DuneN2 keeps units per pulse as a float, so it gets no length check. Net uses its
    // ten-character setting, and every other variant the seven-character one.
    if (variant == DuneVariantKind::Net) {
        if (!DuneNetUnitsPerPulseFits(record.UnitsPerPulse))
            return std::string(kDuneNetUnitsPerPulseTooLarge);
    } else if (variant != DuneVariantKind::N2 && !UnitsPerPulseFits(record.UnitsPerPulse)) {
        return std::string(kUnitsPerPulseTooLarge);
    }
    return std::nullopt;
}
