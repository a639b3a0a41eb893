#pragma once
// A simulated Cedar: flow monitor with high and low flow alarms. It keeps the
// chosen unit as its factor and reports the rate and alarm points in it; the
// alarms run on their own tick while the flow swings.
#include "sim/models/CedarAlarm.h"
#include "sim/models/FlowMonitorSimulator.h"

namespace vantrel::sim {

class CedarSimulator final : public FlowMonitorSimulator {
public:
    static constexpr Model kModel = Model::Cedar;
    CedarSimulator();

    float valueN = 1.0f;
    float rateFactor = 1.0f;  // the chosen unit's factor (gpm to it)
    CedarAlarm high{CedarAlarm::Direction::High};
    CedarAlarm low{CedarAlarm::Direction::Low};

    // The flow in the chosen unit.
    double ShownRateAt(Duration now) const;

protected:
    std::string handleCommand(const std::string& command, Duration now) override;
    std::string ReadReply(Duration now) const override;
    bool AcceptSetting(char key, std::string_view value) override;

private:
    // Runs the alarms' ticks up to `now`.
    void RunAlarmsUntil(Duration now);
    static std::string DelayLine(std::string_view key, std::int32_t seconds);
    static std::string ModeLine(std::string_view key, std::int32_t mode);
    static std::string WordReply(char key, std::uint32_t word);

    Duration alarmsRunUntil_{0};
};

}  // namespace vantrel::sim
