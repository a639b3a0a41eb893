#pragma once
// A simulated Grove in one of its four variants, or one that does not say
// what it is. Bidirectional variants switch their flow direction now and
// then and count a total per direction.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/ModelTable.h"
#include "sim/Instrument.h"

namespace vantrel::sim {

class GroveSimulator final : public LineInstrument {
public:
    static constexpr Model kModel = Model::Grove;
    // 0 unidentified, 1 analog, 2 pulse, 3 bidirectional analog,
    // 4 bidirectional pulse.
    explicit GroveSimulator(int variant = 4);

    int variant;
    std::string version = "3.14";
    // Settings as the instrument keeps them.
    float kFactor = 17.2f;
    float offset = 0.05f;
    float rateFactor = 1.0f;   // gpm
    float totalFactor = 1.0f;  // gallons
    std::int32_t lcdMode = 0;
    float rate20mA = 100.0f;
    float rate4mA = 0.0f;
    float pulseWidth = 100.0f;
    float pulseVolume = 10.0f;
    std::int32_t outputMode = 0;
    std::string labelA = "a direction";
    std::string labelB = "b direction";

    // The flow (gpm): a mean with a slow swing; bidirectional variants flow
    // the other way for every second half of `directionPeriod`.
    double flowMean = 42.0;
    double flowSwing = 4.0;
    Duration directionPeriod = std::chrono::minutes(4);

    char DirectionAt(Duration now) const;
    // Totals in gallons since the last "r".
    double GallonsA(Duration now) const;
    double GallonsB(Duration now) const;

protected:
    std::string handleCommand(const std::string& command, Duration now) override;

private:
    std::string ReadReply(Duration now) const;
    std::string LabelsReply() const;
    bool AcceptSetting(std::string_view key, std::string_view value);
    bool IsBidi() const;
    double SecondsInA(Duration t) const;

    Duration resetAt_{0};
};

}  // namespace vantrel::sim
