#pragma once
// A simulated Dune energy meter on its service port: "list" with one
// key=value line per setting and live value, "diag", the paced settings and
// "totres"; the BACnet and Modbus meters also answer "A", "B" and "Q" with
// their network port's address, bit rate and framing, and take "A=", "B="
// and "Q=". The variants differ in their identification line, their key
// names and whether they report the energy rate in their own unit.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/ModelTable.h"
#include "sim/Instrument.h"

namespace vantrel::sim {

enum class DuneVariant { Plain, LonWorks, Bacnet, Modbus, N2 };

// What the meter measures and keeps, whatever port it is asked through.
struct DuneMeter {
    // The flow the sensor sees (gpm) and the two temperatures (°F).
    double flowMean = 42.0;
    double flowSwing = 4.0;
    Duration flowPeriod = std::chrono::seconds(80);
    double inletF = 140.0;
    double outletF = 122.0;
    // T1 unconnected: its diagnostic counts run off the sensor type's range
    // (the temperature reported stays inletF, for the test to choose).
    bool inletSensorOpen = false;

    // Settings as the instrument keeps them.
    char sensor = 'p';
    double kFactor = 0.5735;
    double offset = 0.25;
    int flowFilter = 5;
    int energyFilter = 1;
    double flowRateFactor = 1.0;
    double flowTotalFactor = 1.0;
    double energyRateFactor = 1.0;
    double energyTotalFactor = 1.0;
    char tempUnits = 'F';
    std::string method = "T2<T1";
    std::string pulseSource = "energy";
    double unitsPerPulse = 10.0;
    int pulseWidth = 50;
    int tempRange = 0;
    // The network port of the BACnet and Modbus meters: the address, the
    // bit-rate code (0 9600, 1 19200, 2 38400, 3 76800) and the Modbus
    // framing (1 ASCII, 2 RTU).
    int networkAddress = 17;
    int bitRateCode = 2;
    int modbusMode = 2;

    Duration totalsSince{0};  // last totals reset

    double FlowGpm(Duration now) const;
    double InletTemp() const;   // in tempUnits
    double OutletTemp() const;  // in tempUnits
    // Thousand Btu per hour from the flow and the temperature difference.
    double EnergyKbtuPerHour(Duration now) const;
    double GallonsSinceReset(Duration now) const;
    double BtuSinceReset(Duration now) const;
};

class DuneSimulator : public LineInstrument {
public:
    static constexpr Model kModel = Model::Dune;
    explicit DuneSimulator(DuneVariant variant = DuneVariant::Plain);

    DuneMeter meter;
    std::string version;
    std::string serialNumber = "DU-104233";

    DuneVariant Variant() const { return variant_; }
    // Another device type, with that type's firmware version.
    void SetVariant(DuneVariant variant);
    // Firmware whose decimal version is above 2 knows the sensor type.
    bool HasTempRange() const;

protected:
    std::string handleCommand(const std::string& command, Duration now) override;

private:
    std::string ListReply(Duration now) const;
    std::string DiagReply(Duration now) const;
    bool AcceptSetting(char key, std::string_view value);
    bool HasNetworkPort() const;
    // "A", "B" or "Q": the network port's setting as one line.
    std::string NetworkPortReply(char key) const;
    bool AcceptNetworkSetting(char key, std::string_view value);

    DuneVariant variant_;
};

// Locale-free number text with `precision` significant digits.
std::string DuneNumber(double value, int precision = 7);

}  // namespace vantrel::sim
