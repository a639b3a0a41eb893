#pragma once
// The Cedar's settings as its dialog shows and checks them: factory values,
// the alarm modes behind the two check boxes, and the order of set and
// release points.
#include <optional>
#include <string>
#include <string_view>

#include "devices/CCedarDevice.h"

inline constexpr std::string_view kHighAlarmOrderMessage =
    "For High Alarms, Activation Value Should Be Greater Than The Release Value.\n"
    "Invalid Values Have Been Set To Defaults, And No Settings Have Been Sent";
inline constexpr std::string_view kLowAlarmOrderMessage =
    "For Low Alarms, Activation Value Should Be Less Than The Release Value.\n"
    "Invalid Values Have Been Set To Defaults, And No Settings Have Been Sent";
inline constexpr std::string_view kInvalidEntryCaption = "Invalid Entry";

// The factory values Defaults puts in (the rest of the record stays).
void ApplyCedarDefaults(CedarRecord& record);

// The mode behind an alarm's two boxes.
std::int32_t AlarmModeOf(bool enabled, bool latched);
inline bool AlarmEnabled(std::int32_t mode) {
    return mode != kAlarmDisabled;
}
inline bool AlarmLatched(std::int32_t mode) {
    return mode >= kAlarmLatched;
}

enum class AlarmOrderProblem { High, Low };
// A high alarm must release below its set point, a low one above; equal
// points pass. The high alarm is checked first.
std::optional<AlarmOrderProblem> CheckAlarmOrder(const CedarRecord& record);
// Puts the factory points back for the alarm in the wrong order.
void ResetAlarmPoints(AlarmOrderProblem problem, CedarRecord& record);
std::string_view AlarmOrderMessage(AlarmOrderProblem problem);

// Names of the entries as messages give them.
inline constexpr std::string_view kHighSetPointName = "High Set Point";
inline constexpr std::string_view kHighReleasePointName = "High Release Point";
inline constexpr std::string_view kLowSetPointName = "Low Set Point";
inline constexpr std::string_view kLowReleasePointName = "Low Release Point";
inline constexpr std::string_view kHighSetDelayName = "High Set Point Delay";
inline constexpr std::string_view kHighReleaseDelayName = "High Release Point Delay";
inline constexpr std::string_view kLowSetDelayName = "Low Set Point Delay";
inline constexpr std::string_view kLowReleaseDelayName = "Low Release Point Delay";

// A delay field's text as the whole seconds it stands for: digits only,
// within what the instrument keeps (kCedarDelays). None for anything else
// (empty, a sign, a decimal point, more than 65535), which would otherwise
// go out as another number.
std::optional<std::int32_t> ParseDelayText(std::string_view text);
// The message for a delay text ParseDelayText refuses; none when it takes it.
std::optional<std::string> CheckDelayText(std::string_view fieldName, std::string_view text);

// An alarm point as its field shows it (the digits its setting carries).
std::string HighSetPointText(const CedarRecord& record);
std::string HighReleasePointText(const CedarRecord& record);
std::string LowSetPointText(const CedarRecord& record);
std::string LowReleasePointText(const CedarRecord& record);

// "Off", "Enabled" or "Enabled, Latched" for reports.
std::string_view AlarmModeName(std::int32_t mode);

// The name of the record's rate unit, or its factor where no row has it.
std::string CedarRateUnitText(const CedarRecord& record);
