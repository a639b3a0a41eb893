/*
 * Holds the Cedar alarm window's state as two maps, lamp colours and texts, keyed by control id,
 * and fills them from a CCedarDevice. Tick reads the configuration (rate, units, each alarm's
 * mode, points and delays) until one full read succeeds. On every tick it then polls the high and
 * low status words and the flow rate. After construction, each change goes through SetLamp or
 * SetText, which report the id to onChange. Each read holds a PortExchange that marks an exchange
 * on the context's port when there is one. kEntries both lists the controls for reports and seeds
 * the maps.
 */
#include "rules/CedarAlarmView.h"

#include <array>
#include <memory>

#include "rules/CedarSettings.h"
#include "rules/NumberText.h"
#include "serial/CSerialPort.h"

namespace {

using Ids = CedarAlarmView::AlarmIds;
using Entry = CedarAlarmView::Entry;
constexpr Ids kH = CedarAlarmView::kHigh;
constexpr Ids kL = CedarAlarmView::kLow;

// There are 26 entries: four shared controls plus eleven for each alarm. The lamp flag decides
// which map the constructor seeds.
constexpr std::array<Entry, 26> kEntries{{
    {CedarAlarmView::kRateId, "Flow Rate", false},
    {CedarAlarmView::kRateUnitsId, "Flow Rate Units", false},
    {CedarAlarmView::kRetrievingId, "Retrieving Data", true},
    {CedarAlarmView::kCommErrorId, "Comm Error", true},
    {kH.enabled, "High Alarm Enabled", true},
    {kH.activated, "High Alarm Activated", true},
    {kH.waitingToActivate, "High Alarm Waiting To Activate", true},
    {kH.secondsToActivate, "High Alarm Seconds To Activate", false},
    {kH.waitingToRelease, "High Alarm Waiting To Release", true},
    {kH.secondsToRelease, "High Alarm Seconds To Release", false},
    {kH.latch, "High Alarm Latch", false},
    {kH.setPoint, "High Alarm Set Point", false},
    {kH.setDelay, "High Alarm Set Point Delay", false},
    {kH.releasePoint, "High Alarm Release Point", false},
    {kH.releaseDelay, "High Alarm Release Point Delay", false},
    {kL.enabled, "Low Alarm Enabled", true},
    {kL.activated, "Low Alarm Activated", true},
    {kL.waitingToActivate, "Low Alarm Waiting To Activate", true},
    {kL.secondsToActivate, "Low Alarm Seconds To Activate", false},
    {kL.waitingToRelease, "Low Alarm Waiting To Release", true},
    {kL.secondsToRelease, "Low Alarm Seconds To Release", false},
    {kL.latch, "Low Alarm Latch", false},
    {kL.setPoint, "Low Alarm Set Point", false},
    {kL.setDelay, "Low Alarm Set Point Delay", false},
    {kL.releasePoint, "Low Alarm Release Point", false},
    {kL.releaseDelay, "Low Alarm Release Point Delay", false},
}};

// This static lets Text return a reference for an unknown id. A temporary would dangle.
const std::string kNoText;

// The exchange mark for a read of the view's own (the window's tick holds
// one already; the command line does not).
class PortExchange {
public:
    // Without a port nothing is marked. The guard lasts as long as the PortExchange, that is, to
    // the end of the function that made it.
    explicit PortExchange(const DriverContext& context) {
        if (context.port)
            guard_ = std::make_unique<CSerialPort::ExchangeGuard>(*context.port, "Alarm Status");
    }

private:
    std::unique_ptr<CSerialPort::ExchangeGuard> guard_;
};

}  // namespace

std::string_view LampColourName(LampColour colour) {
    switch (colour) {
        case LampColour::Orange:
            return "orange";
        case LampColour::Red:
            return "red";
        case LampColour::Yellow:
            return "yellow";
        case LampColour::Blue:
            return "blue";
        case LampColour::Green:
            return "green";
        case LampColour::Grey:
            return "grey";
        case LampColour::Blank:
            break;
    }
    // Blank, and any value outside the enumerators, reaches this line.
    return "blank";
}

std::span<const Entry> CedarAlarmView::Entries() {
    return kEntries;
}

CedarAlarmView::CedarAlarmView() {
    // The maps are seeded directly, so onChange is not called for the opening state.
    for (const Entry& entry : kEntries) {
        if (entry.lamp)
            lamps_[entry.id] = LampColour::Grey;
        else
            texts_[entry.id] = "";
    }
    // This overrides the grey that the loop gave the comm-error lamp.
    lamps_[kCommErrorId] = LampColour::Blank;
    texts_[kRateId] = "---";
}

LampColour CedarAlarmView::Lamp(int id) const {
    const auto it = lamps_.find(id);
    // An id with no lamp reads as Blank.
    return it == lamps_.end() ? LampColour::Blank : it->second;
}

const std::string& CedarAlarmView::Text(int id) const {
    const auto it = texts_.find(id);
    return it == texts_.end() ? kNoText : it->second;
}

void CedarAlarmView::SetLamp(int id, LampColour colour) {
    // The value is stored before onChange runs, so a handler reading Lamp or Text sees the new
    // value.
    lamps_[id] = colour;
    if (onChange) onChange(id);
}

void CedarAlarmView::SetText(int id, std::string text) {
    texts_[id] = std::move(text);
    if (onChange) onChange(id);
}

void CedarAlarmView::Tick(const DriverContext& context) {
    // The exchange is held across both the configuration read and the poll.
    PortExchange exchange(context);
    // The poll below runs even when this load fails.
    if (!configurationLoaded_) LoadConfiguration(context);
    PollAlarmStatus(context);
}

bool CedarAlarmView::LoadConfiguration(const DriverContext& context) {
    PortExchange exchange(context);
    CCedarDevice device(context);
    CedarRecord record;
    // Any nonzero result is a failure. configurationLoaded_ stays false, so the next Tick tries
    // again, and the texts keep what they showed.
    if (device.ReadAll(record) != 0) {
        SetLamp(kCommErrorId, LampColour::Red);
        return false;
    }
    // The rate is shown with two decimals. PollAlarmStatus overwrites it on each successful poll.
    SetText(kRateId, FormatFixed(record.CurrentRate, 2));
    // The instrument reports its rate in the unit it was set to, not in
    // gallons per minute.
    SetText(kRateUnitsId, CedarRateUnitText(record));
    ShowReference(kHigh, record.HighAlarmMode, HighSetPointText(record), record.HighSetDelay,
                  HighReleasePointText(record), record.HighReleaseDelay);
    ShowReference(kLow, record.LowAlarmMode, LowSetPointText(record), record.LowSetDelay,
                  LowReleasePointText(record), record.LowReleaseDelay);
    // The comm-error lamp turns grey only after every value has been shown.
    SetLamp(kCommErrorId, LampColour::Grey);
    configurationLoaded_ = true;
    return true;
}

// The points with the digits their settings carry, as the parameter dialog
// shows them: a set point of 2.5 is not 3.
void CedarAlarmView::ShowReference(const AlarmIds& ids, std::int32_t mode,
                                   const std::string& setPoint, std::int32_t setDelay,
                                   const std::string& releasePoint, std::int32_t releaseDelay) {
    // An enabled alarm is green and a disabled one grey. The latch shows as YES or NO.
    SetLamp(ids.enabled, AlarmEnabled(mode) ? LampColour::Green : LampColour::Grey);
    SetText(ids.latch, AlarmLatched(mode) ? "YES" : "NO");
    SetText(ids.setPoint, setPoint);
    SetText(ids.setDelay, std::to_string(setDelay));
    SetText(ids.releasePoint, releasePoint);
    SetText(ids.releaseDelay, std::to_string(releaseDelay));
}

void CedarAlarmView::PollAlarmStatus(const DriverContext& context) {
    PortExchange exchange(context);
    // On a failed read the return below leaves this lamp blue and turns the comm-error lamp red.
    SetLamp(kRetrievingId, LampColour::Blue);
    std::uint32_t word = 0;
    // Each read builds a fresh CCedarDevice from the same context.
    if (CCedarDevice(context).ReadHighAlarmStatus(word) != 0) {
        SetLamp(kCommErrorId, LampColour::Red);
        return;
    }
    // The high status is shown before the low word is read, so a low failure leaves the high lamps
    // updated.
    ShowStatus(kHigh, word);
    if (CCedarDevice(context).ReadLowAlarmStatus(word) != 0) {
        SetLamp(kCommErrorId, LampColour::Red);
        return;
    }
    ShowStatus(kLow, word);
    double rate = 0;
    if (CCedarDevice(context).ReadFlowRate(rate) != 0) {
        SetLamp(kCommErrorId, LampColour::Red);
        return;
    }
    // The rate changes only when all three reads succeed.
    SetText(kRateId, FormatFixed(rate, 2));
    SetLamp(kRetrievingId, LampColour::Grey);
    SetLamp(kCommErrorId, LampColour::Grey);
}

void CedarAlarmView::ShowStatus(const AlarmIds& ids, std::uint32_t word) {
    const CedarAlarmStatus status = CedarAlarmStatus::FromWord(word);
    SetLamp(ids.activated, status.activated ? LampColour::Red : LampColour::Grey);
    // With no delay running, both waiting lamps go grey and both seconds fields are cleared.
    if (!status.delayRunning) {
        SetLamp(ids.waitingToActivate, LampColour::Grey);
        SetLamp(ids.waitingToRelease, LampColour::Grey);
        SetText(ids.secondsToActivate, "");
        SetText(ids.secondsToRelease, "");
        return;
    }
    // The remaining time is shown in whole seconds.
    const std::string seconds = FormatFixed(status.RemainingSeconds(), 0);
    // An activated alarm's delay runs towards its release.
    const bool towardsRelease = status.activated;
    // For example, an activated alarm with a running delay lights "Waiting To Release" orange and
    // fills its seconds. A non-activated one does the same for activation.
    SetLamp(ids.waitingToActivate, towardsRelease ? LampColour::Grey : LampColour::Orange);
    SetLamp(ids.waitingToRelease, towardsRelease ? LampColour::Orange : LampColour::Grey);
    SetText(ids.secondsToActivate, towardsRelease ? "" : seconds);
    SetText(ids.secondsToRelease, towardsRelease ? seconds : "");
}
