/*
 * Holds the Cedar's setting rules: factory defaults for a record, the alarm mode built from the
 * enabled and latched choices, and a check that each release point lies on the proper side of its
 * set point. It also parses delay texts against kCedarDelays and gives the texts of the four
 * points and the rate unit. The default set and release points are shared by ApplyCedarDefaults
 * and ResetAlarmPoints, so a reset alarm gets the same points a fresh record has.
 */
#include "rules/CedarSettings.h"

#include <charconv>

#include "rules/EntryChecks.h"
#include "rules/SensorTables.h"
#include "rules/SettingText.h"

namespace {
// The high release (110) is below the high set point (120) and the low release (10) is above the
// low set point (5), so these defaults pass CheckAlarmOrder.
constexpr double kHighSetDefault = 120;
constexpr double kHighReleaseDefault = 110;
constexpr double kLowSetDefault = 5;
constexpr double kLowReleaseDefault = 10;
}  // namespace

void ApplyCedarDefaults(CedarRecord& record) {
    record.KFactor = 1.0;
    record.Offset = 0;
    record.UnitsCode = 0;
    record.InputType = kInputPulse;
    record.HighAlarmMode = kAlarmEnabled;
    record.LowAlarmMode = kAlarmEnabled;
    record.HighSetPoint = kHighSetDefault;
    record.HighReleasePoint = kHighReleaseDefault;
    record.LowSetPoint = kLowSetDefault;
    record.LowReleasePoint = kLowReleaseDefault;
    record.HighSetDelay = 5;
    record.HighReleaseDelay = 10;
    record.LowSetDelay = 5;
    record.LowReleaseDelay = 10;
    record.ValueN = 1.0;
    record.RateFactor = 1.0;
}

std::int32_t AlarmModeOf(bool enabled, bool latched) {
    // Disabled takes precedence over latched.
    if (!enabled) return kAlarmDisabled;
    return latched ? kAlarmLatched : kAlarmEnabled;
}

std::optional<AlarmOrderProblem> CheckAlarmOrder(const CedarRecord& record) {
    // The high alarm is checked first, and equal points pass. For example, a high set of 100 with
    // a release of 105 reports High. A record wrong on both sides reports Low only after the high
    // points are reset.
    if (record.HighReleasePoint > record.HighSetPoint) return AlarmOrderProblem::High;
    if (record.LowReleasePoint < record.LowSetPoint) return AlarmOrderProblem::Low;
    return std::nullopt;
}

void ResetAlarmPoints(AlarmOrderProblem problem, CedarRecord& record) {
    // Only the points of the alarm named are reset.
    if (problem == AlarmOrderProblem::High) {
        record.HighSetPoint = kHighSetDefault;
        record.HighReleasePoint = kHighReleaseDefault;
    } else {
        record.LowSetPoint = kLowSetDefault;
        record.LowReleasePoint = kLowReleaseDefault;
    }
}

std::string_view AlarmOrderMessage(AlarmOrderProblem problem) {
    return problem == AlarmOrderProblem::High ? kHighAlarmOrderMessage : kLowAlarmOrderMessage;
}

std::optional<std::int32_t> ParseDelayText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Only digits pass, so a sign, a space or a decimal point is refused before parsing.
    for (const char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint32_t seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // A value past the uint32 range, such as "4294967296", makes from_chars fail. A parsed value
    // outside kCedarDelays is refused as well.
    if (ec != std::errc() || end != text.data() + text.size() ||
        !InAllowedRange(kCedarDelays, seconds))
        return std::nullopt;
    return static_cast<std::int32_t>(seconds);
}

std::optional<std::string> CheckDelayText(std::string_view fieldName, std::string_view text) {
    // The message names the field and the allowed range from kCedarDelays.
    if (ParseDelayText(text)) return std::nullopt;
    return OutsideAllowedMessage(fieldName, kCedarDelays);
}

std::string HighSetPointText(const CedarRecord& record) {
    // The keys "e", "g", "j" and "d" give each point with the digits its own setting carries.
    return SettingText("e", record.HighSetPoint);
}
std::string HighReleasePointText(const CedarRecord& record) {
    return SettingText("g", record.HighReleasePoint);
}
std::string LowSetPointText(const CedarRecord& record) {
    return SettingText("j", record.LowSetPoint);
}
std::string LowReleasePointText(const CedarRecord& record) {
    return SettingText("d", record.LowReleasePoint);
}

std::string_view AlarmModeName(std::int32_t mode) {
    if (!AlarmEnabled(mode)) return "Off";
    return AlarmLatched(mode) ? "Enabled, Latched" : "Enabled";
}

std::string CedarRateUnitText(const CedarRecord& record) {
    // Only the device's rate-unit table and row lookup are used, so it is built on a default
    // DriverContext.
    const CCedarDevice device(DriverContext{});
    return UnitOrFactorText(device.RateUnits(), device.RateUnitsRow(record), "m",
                            record.RateFactor);
}
