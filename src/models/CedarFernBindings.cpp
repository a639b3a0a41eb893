/*
 * Binds the Cedar and Fern meters into the model table. Each model has a poll function that reads
 * the record and fills a PollOutcome with text and markup by element id. Each also has a
 * settings-record factory that pairs its device and record types with a view struct. The view
 * structs give TypedSettingsRecord a static Check, which turns a rule problem into one line, and a
 * static Shown, which lists each setting under its dialog label. ReadForPoll must succeed before
 * any field is written; the Cedar's two alarm queries then run in order.
 */
#include "models/CedarFernBindings.h"

#include <algorithm>

#include "devices/CCedarDevice.h"
#include "devices/CFernDevice.h"
#include "rules/CedarSettings.h"
#include "rules/FernSettings.h"
#include "rules/NumberText.h"
#include "rules/SensorTables.h"
#include "models/PollSteps.h"

namespace {

// " gpm" after a value in the record's unit; nothing where no row has the
// factor (the units line shows the factor).
template <class Device, class Record>
std::string UnitSuffix(const Device& device, const Record& record) {
    // RateUnitsRow gives the units table row of the record's rate factor, or none when no row has
    // it.
    const auto row = device.RateUnitsRow(record);
    return row ? " " + device.RateUnits()[*row].name : std::string();
}

// One alarm query of the Cedar's poll: the bold text while the alarm is
// activated. A failed query shows the box but keeps Auto Poll on; what the
// poll wrote before stays.
bool ShowAlarm(PollOutcome& outcome, int result, std::uint32_t word, const char* id,
               const char* activatedMarkup) {
    if (result != 0) {
        outcome.result = result;
        outcome.failureText = kPollFailedText;
        outcome.failureCaption = kPollFailedCaption;
        outcome.uncheckAutoPoll = false;
        return false;
    }
    // An alarm that is not activated writes empty markup to the same id, clearing what an earlier
    // poll showed.
    outcome.Markup(id, CedarAlarmStatus::FromWord(word).activated ? activatedMarkup : "");
    return true;
}

struct CedarView {
    // Only alarm order is checked. The result is the message's first line, or the whole message
    // when it has no newline, since substr to npos takes all.
    static std::optional<std::string> Check(const CedarRecord& r, const CCedarDevice&) {
        const auto problem = CheckAlarmOrder(r);
        if (!problem) return std::nullopt;
        std::string text(AlarmOrderMessage(*problem));
        // The dialog's two lines; the second is what the dialog then does.
        return text.substr(0, text.find('\n'));
    }
    static std::vector<ShownSetting> Shown(const CedarRecord& r, const CCedarDevice& device) {
        // The unit suffix goes on set and release points only; K and Offset show six decimals and
        // delays whole seconds.
        const std::string unit = UnitSuffix(device, r);
        const auto seconds = [](std::int32_t s) { return std::to_string(s) + " sec"; };
        return {
            {"K", FormatFixed(r.KFactor, 6)},
            {"Offset", FormatFixed(r.Offset, 6)},
            {"Sensor Type", std::string(InputTypeName(r.InputType))},
            {"Flow Rate Units", CedarRateUnitText(r)},
            {"High Alarm", std::string(AlarmModeName(r.HighAlarmMode))},
            {"High Set Point", HighSetPointText(r) + unit},
            {"High Release Point", HighReleasePointText(r) + unit},
            {"High Set Point Delay", seconds(r.HighSetDelay)},
            {"High Release Point Delay", seconds(r.HighReleaseDelay)},
            {"Low Alarm", std::string(AlarmModeName(r.LowAlarmMode))},
            {"Low Set Point", LowSetPointText(r) + unit},
            {"Low Release Point", LowReleasePointText(r) + unit},
            {"Low Set Point Delay", seconds(r.LowSetDelay)},
            {"Low Release Point Delay", seconds(r.LowReleaseDelay)},
        };
    }
};

struct FernView {
    static std::optional<std::string> Check(const FernRecord& r, const CFernDevice&) {
        // Only the 4 mA and 20 mA rates are checked against each other; the message's lines are
        // joined with spaces into one.
        const auto problem = CheckFernRange(r.Rate4mA, r.Rate20mA);
        if (!problem) return std::nullopt;
        std::string text(*problem);
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    }
    static std::vector<ShownSetting> Shown(const FernRecord& r, const CFernDevice& device) {
        const std::string unit = UnitSuffix(device, r);
        return {
            {"Sensor", FernSensorText(r)},
            {"K", FormatFixed(r.KFactor, 6)},
            {"Offset", FormatFixed(r.Offset, 6)},
            {"Flow Rate Units", FernRateUnitText(r)},
            {"Low Setting ( 4 mA )", Rate4mAText(r) + unit},
            {"High Setting ( 20 mA )", Rate20mAText(r) + unit},
            {"Flow Rate Filter", FernFilterText(r)},
        };
    }
};

}  // namespace

PollOutcome PollCedar(const DriverContext& context, const ModelVariant&) {
    PollOutcome outcome;
    CCedarDevice device(context);
    CedarRecord record;
    if (!ReadForPoll(device, record, outcome)) return outcome;
    // The rate is shown with two decimals; for example, 12.345 shows as 12.35.
    outcome.Text("FlowRate", FormatFixed(record.CurrentRate, 2));
    outcome.Text("verlbtext", "Ver");
    outcome.Text("vertext", record.Version);
    std::uint32_t word = 0;
    // The high alarm is queried before the low. A failed high query returns without querying the
    // low or writing the units.
    int result = device.ReadHighAlarmStatus(word);
    if (!ShowAlarm(outcome, result, word, "HighAlarmText", "<b>High Alarm Activated</b>"))
        return outcome;
    result = device.ReadLowAlarmStatus(word);
    if (!ShowAlarm(outcome, result, word, "LowAlarmText", "<b>Low Alarm Activated</b>"))
        return outcome;
    // Units are written last, so a failed alarm query leaves them as an earlier poll wrote them.
    outcome.Text("FlowRateUnits", CedarRateUnitText(record));
    return outcome;
}

PollOutcome PollFern(const DriverContext& context, const ModelVariant&) {
    PollOutcome outcome;
    CFernDevice device(context);
    FernRecord record;
    // The Fern has no alarm queries, so after a successful read every field is written at once.
    if (!ReadForPoll(device, record, outcome)) return outcome;
    outcome.Text("FlowRate", FormatFixed(record.CurrentRate, 2));
    outcome.Text("FlowRateUnits", FernRateUnitText(record));
    outcome.Text("verlbtext", "Ver");
    outcome.Text("vertext", record.Version);
    return outcome;
}

// Each call builds a fresh record; neither factory looks at the variant.
std::unique_ptr<SettingsRecord> CedarSettingsRecord(const ModelVariant&) {
    return std::make_unique<TypedSettingsRecord<CCedarDevice, CedarRecord, CedarView>>();
}
std::unique_ptr<SettingsRecord> FernSettingsRecord(const ModelVariant&) {
    return std::make_unique<TypedSettingsRecord<CFernDevice, FernRecord, FernView>>();
}
