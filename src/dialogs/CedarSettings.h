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

// An alarm point as its field shows it (the digits its setting carries).
std::string HighSetPointText(const CedarRecord& record);
std::string HighReleasePointText(const CedarRecord& record);
std::string LowSetPointText(const CedarRecord& record);
std::string LowReleasePointText(const CedarRecord& record);

// "Off", "Enabled" or "Enabled, Latched" for reports.
std::string_view AlarmModeName(std::int32_t mode);
