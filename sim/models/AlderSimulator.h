#pragma once
// A simulated Alder: flow monitor with a 4-20 mA loop output.
#include "sim/models/FlowMonitorSimulator.h"

namespace vantrel::sim {

class AlderSimulator final : public FlowMonitorSimulator {
public:
    static constexpr Model kModel = Model::Alder;
    AlderSimulator();

    float rate20mA = 100.0f;  // gpm at 20 mA
    float rate4mA = 0.0f;     // gpm at 4 mA
    float filterCoefficient = 4.0f;

    // The loop current for a rate, 4 to 20 mA.
    double LoopCurrent(double rate) const;

protected:
    std::string ReadReply(Duration now) const override;
    bool AcceptSetting(char key, std::string_view value) override;
};

}  // namespace vantrel::sim
