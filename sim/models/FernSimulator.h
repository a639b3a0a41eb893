#pragma once
// A simulated Fern: insertion flow sensor with an analog 4-20 mA output. It
// keeps the chosen unit as its factor and reports the rate and the analog
// range in it.
#include "sim/models/FlowMonitorSimulator.h"

namespace vantrel::sim {

class FernSimulator final : public FlowMonitorSimulator {
public:
    static constexpr Model kModel = Model::Fern;
    FernSimulator();

    float rateFactor = 1.0f;
    float filterCoefficient = 10.0f;
    float rate4mA = 0.0f;
    float rate20mA = 100.0f;  // in the chosen unit

    // The loop current's DAC codes at 4 and 20 mA.
    std::int32_t code4mA = 0x0333;
    std::int32_t code20mA = 0x0FFF;

protected:
    std::string ReadReply(Duration now) const override;
    bool AcceptSetting(char key, std::string_view value) override;
};

}  // namespace vantrel::sim
