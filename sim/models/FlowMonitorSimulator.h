#pragma once
// What the Alder and Birch simulators share: the "v" read with one line per
// key, the paced setting commands, the sensor input type, the display units
// and a flow rate that drifts over time.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/ModelTable.h"
#include "sim/Instrument.h"

namespace vantrel::sim {

class FlowMonitorSimulator : public LineInstrument {
public:
    // The flow the sensor sees: a mean with a slow swing around it (gpm).
    double flowMean = 25.0;
    double flowSwing = 3.0;
    double flowRipple = 0.04;  // quick turbulence, a fraction of the mean
    Duration flowPeriod = std::chrono::seconds(90);

    // Settings as the instrument keeps them.
    std::string version;
    std::int32_t valueZ = 0x0012;
    int inputTypeCode = 1;  // the N of "s=000N": 0 pulse, 1 sine, 2 Fern sensor
    float kFactor = 13.74283f;
    float offset = 0.0f;
    std::int32_t unitsCode = 1;

    double RateAt(Duration now) const;

protected:
    // Listens only at the model's line speed.
    FlowMonitorSimulator(Model model, std::string firmwareVersion);

    std::string handleCommand(const std::string& command, Duration now) override;
    // The model's read reply (every line after CR LF, the last one ended).
    virtual std::string ReadReply(Duration now) const = 0;
    // A model's own setting; false when it does not know the key or the value.
    virtual bool AcceptSetting(char key, std::string_view value) = 0;

    // "\r\n" key value.
    static std::string Line(std::string_view key, std::string_view value);
    static std::string FloatLine(std::string_view key, double value);
    // The version line, z, the input-type line (none for the Fern sensor).
    std::string HeadLines() const;
    // The units code as the instrument reports it: hex, low byte first.
    std::string UnitsLine() const;
    // Seconds since power-up as eight hex digits.
    static std::string UptimeLine(Duration now);

    static bool ParseFloat(std::string_view text, float& value);
    static bool ParseInteger(std::string_view text, int base, std::int32_t& value);
};

}  // namespace vantrel::sim
