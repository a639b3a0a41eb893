#pragma once
// A simulated Dune BN/MB energy meter on its service port: the Dune's
// measurement with a network port's settings (protocol, address, bit rate,
// BACnet name, instance and max master, Modbus mode), units taken as
// building-network unit codes, and a correction per temperature sensor with
// the short "T", "1" and "2" queries.
#include <optional>
#include <string>

#include "sim/models/DuneSimulator.h"

namespace vantrel::sim {

struct DuneNetSettings {
    int protocol = 2;  // 0 pulse output only, 1 BACnet, 2 Modbus
    int address = 1;
    int bitRateCode = 0;
    std::string deviceName = "Dune BN/MB Energy Meter";
    long deviceId = 52001;
    int maxMaster = 127;
    int modbusMode = 2;  // 1 ASCII, 2 RTU
    double t1Correction = 0;
    double t2Correction = 0;
};

class DuneNetSimulator : public DuneSimulator {
public:
    DuneNetSimulator();

    DuneNetSettings net;

    // The corrected temperatures in °C, as "T" reports them.
    double InletCelsius() const;
    double OutletCelsius() const;

protected:
    std::string handleCommand(const std::string& command, Duration now) override;

private:
    std::string ListReply(Duration now) const;
    // Whether a setting of the BN/MB's own was taken; none for a key the
    // other Dunes share.
    std::optional<bool> AcceptNetSetting(char key, std::string_view value);
};

}  // namespace vantrel::sim
