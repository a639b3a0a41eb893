#pragma once
// Simulated Eskar wireless units: the sensor, which wakes on 0xFF and, from
// firmware 1.1299 on, ignores a write without its write-enable key; and the
// two receivers, which answer their read with hex values and take settings
// in hex. Every reply ends in five prompts, as the units' own do.
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/ModelTable.h"
#include "sim/Instrument.h"

namespace vantrel::sim {

// What the three units share: the line speed, prompts and a flow that
// accumulates a total.
class EskarSimulatorBase : public LineInstrument {
public:
    static constexpr Model kModel = Model::Eskar;
    // Swaps two keys of the read reply, as a unit with other firmware might.
    bool keysOutOfOrder = false;
    double flowGpm = 12.5;

protected:
    explicit EskarSimulatorBase(std::unique_ptr<LineFramer> framer);
    // Gallons accumulated since the last clear.
    double TotalAt(Duration now) const;
    void ClearTotal(Duration now);

    static std::string Hex(std::uint32_t value, int digits);
    static std::string SingleBits(float value);
    static bool ParseHex(std::string_view text, std::uint32_t& value);
    static bool ParseDecimal(std::string_view text, double& value);

private:
    double totalAtClear_ = 1234.5;
    Duration clearedAt_{0};
};

class EskarSensorSimulator final : public EskarSimulatorBase {
public:
    EskarSensorSimulator();

    std::string version = "1.13";
    std::uint16_t writeKey;  // the key this unit was made with
    float kFactor = 0.577369f;
    float offset = -2.751717f;
    float pulseX = 1.0f;  // volume per pulse, in the instrument's gallons
    std::uint8_t pulseWidth = 1;
    std::uint16_t sensorCode = 0x1102;
    std::uint16_t pulseUnitsCode = 33;
    // Writes dropped for want of the key (new firmware only).
    int ignoredWrites = 0;

protected:
    std::string handleCommand(const std::string& command, Duration now) override;

private:
    bool Keyed() const;
    std::string ReadReply(Duration now) const;
    void Apply(std::string_view command, Duration now);
};

class EskarReceiverSimulator final : public EskarSimulatorBase {
public:
    EskarReceiverSimulator();

    std::string version = "1.05a";
    std::uint32_t serialNumber = 100;
    float pulseVolume = 10.0f;
    std::uint32_t pulseWidth = 50;
    std::uint32_t unitsByte = 0;
    bool lostSignalRecovery = false;

protected:
    std::string handleCommand(const std::string& command, Duration now) override;
};

class EskarFreqReceiverSimulator final : public EskarSimulatorBase {
public:
    EskarFreqReceiverSimulator();

    std::string version = "1.02";
    std::uint32_t serialNumber = 100;
    bool lostSignalRecovery = false;
    float kFactor = 0.577369f;
    float offset = -2.751717f;
    float filterCoefficient = 0.01f;

protected:
    std::string handleCommand(const std::string& command, Duration now) override;
};

}  // namespace vantrel::sim
