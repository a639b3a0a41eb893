#pragma once
// A simulated Birch: flow monitor with a scaled pulse output.
#include "sim/models/FlowMonitorSimulator.h"

namespace vantrel::sim {

class BirchSimulator final : public FlowMonitorSimulator {
public:
    static constexpr Model kModel = Model::Birch;
    BirchSimulator();

    float pulseVolume = 1.0f;
    float pulseWidth = 100.0f;  // ms
    float valueN = 8.0f;
    // As taken by "d=": 0x00 cubic feet, 0x10 cubic meters, 0x20 gallons,
    // 0x30 liters.
    std::int32_t pulseUnitsCode = 0x20;

    // The pulse unit as the instrument reports it: the plain byte 10, 20 or
    // 30 for the codes it takes as hex 0010, 0020, 0030.
    std::uint8_t ReportedPulseUnits() const;

protected:
    std::string ReadReply(Duration now) const override;
    bool AcceptSetting(char key, std::string_view value) override;
};

}  // namespace vantrel::sim
