/*
 * Converts an AlderRecord, which holds its rates in gallons per minute, to the texts and list rows
 * its dialog shows, and converts the user's entries back. ShowAlderRecord multiplies the rates by
 * the chosen unit's factor and StoreAlderEntries divides by it. A record that is shown and then
 * stored unchanged therefore keeps its values. CheckAlderEntries checks the entries, and
 * CheckAlderRecord runs the same checks on a whole record.
 */
#include "rules/AlderSettings.h"

#include <cmath>

#include "devices/ReplyHelpers.h"
#include "rules/EntryChecks.h"
#include "rules/FlowUnitsChoice.h"
#include "rules/NumberText.h"
#include "rules/SettingText.h"

std::optional<int> FilterRowOf(double filterCoefficient) {
    // The negated test also refuses NaN, because every comparison with NaN is false. For example,
    // 3.0 gives row 3, while 3.5, 25 and -1 give none.
    if (!(filterCoefficient >= 0.0 && filterCoefficient < kFilterRows) ||
        filterCoefficient != std::trunc(filterCoefficient))
        return std::nullopt;
    return static_cast<int>(filterCoefficient);
}

AlderShown ShowAlderRecord(const AlderRecord& record, const UnitsTable& units) {
    AlderShown shown;
    shown.kFactor = FormatFixed(record.KFactor, 6);
    shown.offset = FormatFixed(record.Offset, 6);
    shown.unitsRow = UnitsRowOf(record.UnitsCode, units);
    // When the units code names no row, the factor stays 1, so the rates show as held.
    double factor = 1.0;
    if (shown.unitsRow) {
        shown.unitsName = units[*shown.unitsRow].name;
        factor = units[*shown.unitsRow].factor;
    }
    // Whole numbers where Send writes them back as held (Send divides by the
    // unit's factor), else the digits it takes: 37.85412 l/min, not 38.
    const auto shownRate = [factor](std::string_view key, double held) {
        // The predicate accepts a typed text only if dividing it by the factor gives the same
        // setting text as the held rate. Rounding to 0 digits is therefore kept only when that
        // loses nothing.
        return TextGoingBack(held * factor, 0, [&](double typed) {
            return FloatSetting(key, typed / factor) == FloatSetting(key, held);
        });
    };
    // The keys "l" and "h" are the ones CheckAlderSettingsFit uses for the same rates, so the
    // comparison follows the text the rate is sent with.
    shown.rate4mA = shownRate("l", record.Rate4mA);
    shown.rate20mA = shownRate("h", record.Rate20mA);
    shown.filterRow = FilterRowOf(record.FilterCoefficient);
    return shown;
}

// The range is checked first, then the units, then the filter. A missing filter row passes here.
std::optional<std::string_view> CheckAlderEntries(const AlderEntries& entries) {
    // The instrument keeps the range in single precision; compare as it would.
    if (static_cast<float>(entries.rate20mA) < static_cast<float>(entries.rate4mA))
        return kAnalogRangeMessage;
    if (!entries.unitsRow) return kNoUnitsMessage;
    if (entries.filterRow && (*entries.filterRow < 0 || *entries.filterRow >= kFilterRows))
        return kNoFilterMessage;
    return std::nullopt;
}

void StoreAlderEntries(const AlderEntries& entries, const UnitsTable& units, AlderRecord& record) {
    record.KFactor = entries.kFactor;
    record.Offset = entries.offset;
    // A missing or out-of-table units row leaves the units code and both rates as they were.
    if (entries.unitsRow && *entries.unitsRow < units.size()) {
        // The stored code counts from 1 for row 0.
        record.UnitsCode = static_cast<std::int32_t>(*entries.unitsRow) + 1;
        const double factor = units[*entries.unitsRow].factor;
        // For example, a factor of 3.785412 and an entered 37.85412 store 10.
        record.Rate4mA = entries.rate4mA / factor;
        record.Rate20mA = entries.rate20mA / factor;
    }
    // With no filter row, the held coefficient is kept.
    if (entries.filterRow) record.FilterCoefficient = *entries.filterRow;
}

std::optional<std::string> CheckAlderSettingsFit(const AlderRecord& record) {
    // The settings are listed in the order they are checked, and only the first failure is
    // reported.
    const FixedSettingEntry settings[] = {
        {kOffsetName, "o", record.Offset},
        {kKFactorName, "k", record.KFactor},
        {kLowSettingName, "l", record.Rate4mA},
        {kHighSettingName, "h", record.Rate20mA},
        {kFilterName, "n", record.FilterCoefficient},
    };
    return CheckFixedSettings(settings);
}

std::optional<std::string_view> CheckAlderRecord(const AlderRecord& record,
                                                 const UnitsTable& units) {
    // The k-factor and offset stay 0 because no check here reads them.
    AlderEntries entries;
    entries.rate4mA = record.Rate4mA;
    entries.rate20mA = record.Rate20mA;
    entries.unitsRow = UnitsRowOf(record.UnitsCode, units);
    // The list offers whole numbers from 0 to 24 only.
    entries.filterRow = FilterRowOf(record.FilterCoefficient);
    if (const auto problem = CheckAlderEntries(entries)) return problem;
    // A whole record has no held coefficient to fall back on, so a coefficient with no row, such
    // as 2.5 or 30, is refused here.
    if (!entries.filterRow) return kNoFilterMessage;
    return std::nullopt;
}
