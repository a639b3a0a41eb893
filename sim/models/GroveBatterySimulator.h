#pragma once
// A simulated Grove Battery: "$" commands ended by CR LF, decimal replies
// ended by a ">" prompt, units kept as row numbers. It listens at 300 bit/s.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/ModelTable.h"
#include "sim/Instrument.h"

namespace vantrel::sim {

class GroveBatterySimulator final : public LineInstrument {
public:
    static constexpr Model kModel = Model::GroveBattery;
    GroveBatterySimulator();

    std::string version = "1.02";
    double kFactor = 2.5;
    double offset = 0.0;
    double valueHash = 3.0;
    std::int32_t rateUnitRow = 0;   // gpm
    std::int32_t totalUnitRow = 0;  // gallons
    std::int32_t displayMode = 0;
    // As taken by "$w=": 0 50 ms, 1 100 ms, 2 250 ms; a test may set another
    // code, which is reported as it is.
    std::int32_t pulseWidthCode = 1;
    double pulseVolume = 100;
    double valueC = 1.0;
    double flowMean = 12.0;  // gpm

    // Firmware differences: the total unit row reported as it was written
    // ("g=c" for row 12), the pulse width reported as its code.
    bool rowReportedAsWritten = false;
    bool widthReportedAsCode = false;

    // The total in the total unit since the last "$r", whole units.
    std::int64_t TotalAt(Duration now) const;

protected:
    std::string handleCommand(const std::string& command, Duration now) override;

private:
    std::string ParameterReply() const;
    std::string StatusReply(Duration now) const;
    bool AcceptSetting(char key, std::string_view value);

    Duration resetAt_{0};
};

}  // namespace vantrel::sim
