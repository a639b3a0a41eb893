#pragma once
// The Dune energy (BTU) meter family: the plain Dune, the DuneLW, DuneBN,
// DuneMB and DuneN2. One driver class serves them all; the caller says which
// variant it talks to by the operation it calls. The N2 operations live in
// DuneN2.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/DriverContext.h"
#include "devices/ProgressSink.h"
#include "devices/RecordField.h"

// A unit the instrument takes as a conversion factor of its base quantity,
// with the building-network engineering-units number of that unit.
struct DuneUnitsRow {
    std::string name;  // at most 9 characters
    double factor;
    std::int32_t unitCode;
};
using DuneUnitsTable = std::vector<DuneUnitsRow>;

// A network setting's text and the code the instrument takes for it.
struct DuneCodeRow {
    std::string text;
    std::uint8_t code;
};

struct DuneRecord {
    std::uint8_t N2Address = 0;
    std::uint8_t NetworkAddress = 0;
    std::string ModelText;
    std::string Version;
    char InputType = 0;
    double KFactor = 0;
    double Offset = 0;
    double FlowFilter = 0;
    double FlowRateFactor = 0;
    double FlowRate = 0;
    double FlowTotalFactor = 0;
    double FlowTotal = 0;
    char TempUnits = 0;
    double Temp1 = 0;
    double Temp2 = 0;
    std::string CalcMethod;
    double EnergyFilter = 0;
    double EnergyRateFactor = 0;
    double EnergyRate = 0;
    double EnergyTotalFactor = 0;
    double EnergyTotal = 0;
    std::string PulseSource;
    double UnitsPerPulse = 0;
    double PulseWidth = 0;
    std::uint8_t TempRange = 0;
    std::uint8_t NetworkProtocol = 0;
    std::uint8_t BitRateCode = 0;
    std::string DeviceName;
    std::int32_t DeviceId = 0;
    std::uint8_t MaxMaster = 0;
    std::uint8_t ModbusMode = 0;
    std::int32_t FlowRateUnitCode = 0;
    std::int32_t EnergyRateUnitCode = 0;
    std::int32_t FlowTotalUnitCode = 0;
    std::int32_t EnergyTotalUnitCode = 0;
    double T1Correction = 0;
    double T2Correction = 0;

    bool operator==(const DuneRecord&) const = default;
};

struct DuneDiagRecord {
    std::string SerialNumber;
    double InstantFlowRate = 0;
    char TempUnits = 0;
    double InletTemp = 0;
    double OutletTemp = 0;
    double InstantEnergyRate = 0;
    std::int32_t T1Plus = 0;
    std::int32_t ST1Plus = 0;
    std::int32_t T1Minus = 0;
    std::int32_t T2Plus = 0;
    std::int32_t ST2Plus = 0;
    std::int32_t T2Minus = 0;
    double T1Resistance = 0;
    double T2Resistance = 0;
};


// The complete N2 write frame of `value` to object `object` of `region` (5,
// 6 or 0xEF) at `address`; a lone CR for any other region.
std::string BuildN2WriteFrame(std::uint8_t address, int region, int object, double value);
// `frame` (beginning with ">") with its two checksum digits and CR.
std::string AppendN2Checksum(std::string frame);

class CDuneDevice {
public:
    explicit CDuneDevice(const DriverContext& context);

    // Service port ("list\r", key=value settings).
    int ReadAll(DuneRecord& record);
    int ReadAllBacnetModbus(DuneRecord& record);
    int ReadDiagnostics(DuneDiagRecord& diag);
    int WriteParameters(const DuneRecord& record);
    int WriteParametersBacnetModbus(const DuneRecord& record);
    void ClearTotals();
    void SendPacedFast(std::string_view command);

    // The Dune BN/MB on its service port (DuneNet.cpp). The optional
    // progress is stepped as the operation goes; the poll passes none.
    int ReadAllNet(DuneRecord& record, ProgressSink& progress = NoProgress());
    int WriteParametersNet(const DuneRecord& record, ProgressSink& progress = NoProgress());
    // The present temperatures (in the record's units) and both corrections.
    int ReadTemperatureCorrections(DuneRecord& record, ProgressSink& progress = NoProgress());
    // Sends both corrections, then reads the temperatures back in °C.
    int WriteTemperatureCorrections(DuneRecord& record, ProgressSink& progress = NoProgress());

    // The rows the record's factors select.
    int RateUnitsIndex(const DuneRecord& record) const;
    int TotalUnitsIndex(const DuneRecord& record) const;
    int EnergyRateUnitsIndex(const DuneRecord& record) const;
    int EnergyTotalUnitsIndex(const DuneRecord& record) const;

    // N2 port (DuneN2.cpp). A reply counts only as a whole frame whose
    // checksum holds; its text (without checksum and CR) is what the
    // operations get. Anything else is no reply.
    int N2Exchange(std::uint8_t address, std::string_view command, std::string& reply);
    void N2SendFrame(std::string_view frame, std::string& reply);
    int N2Identify(std::uint8_t address);
    int N2ReadAll(DuneRecord& record);
    int N2Poll(DuneRecord& record);
    int N2WriteParameters(const DuneRecord& record);
    void N2ResetTotals(const DuneRecord& record);
    // True when the instrument at `current` took `newAddress` (it then
    // answers there); false when it refused or gave no good reply, and it
    // keeps `current`. A result, not an address, so that a refusal to give
    // an instrument the address it already has still shows. Shows nothing;
    // the caller tells the user.
    bool N2SetAddress(std::uint8_t current, std::uint8_t newAddress);

    // Network port set-up through the service port (DuneNetworkPort.cpp).
    // The address (1 when the instrument gives one outside 1 to 255), or
    // kPortKeyMissing when the reply holds no "A=".
    int ReadNetworkAddress();
    // The BitRates code (0 for a rate not in the table), or kPortNoValue.
    int ReadBitRate();
    // The ModbusModes code (1 for anything not RTU), or kPortNoValue.
    int ReadModbusMode();
    // Paced and unanswered; the values go out modulo 256. Always 0: only a
    // read afterwards tells whether the instrument took them.
    int SetNetworkAddress(int address);
    int SetBitRate(int code);
    int SetModbusMode(int code);
    static constexpr int kPortKeyMissing = -4;
    static constexpr int kPortNoValue = -2;

    const DuneUnitsTable& RateUnits() const { return rateUnits_; }
    const DuneUnitsTable& TotalUnits() const { return totalUnits_; }
    const DuneUnitsTable& EnergyRateUnits() const { return energyRateUnits_; }
    const DuneUnitsTable& EnergyTotalUnits() const { return energyTotalUnits_; }
    const std::vector<DuneCodeRow>& BitRates() const { return bitRates_; }
    const std::vector<DuneCodeRow>& ModbusModes() const { return modbusModes_; }

private:
    void InitUnits();
    // "list\r" and its reply; kReadOk, kReadNoReply or kReadRefused.
    int ReadReply(std::string_view command, std::string& reply);
    int ReadCommonKeys(std::string_view reply, DuneRecord& record, bool newNames,
                       bool readTempRange);
    void WriteSettings(const DuneRecord& record, bool sendTempRange);
    int N2ReadObjects(DuneRecord& record, bool pollOnly);
    // A short network-port reply to `command`, read until it holds `key`
    // and its value, or the plain way when it does not.
    std::string ReadPortReply(std::string_view command, std::string_view key);
    void SendPortSetting(char key, int value);

    DriverContext context_;
    DuneUnitsTable rateUnits_;
    DuneUnitsTable totalUnits_;
    DuneUnitsTable energyRateUnits_;
    DuneUnitsTable energyTotalUnits_;
    std::vector<DuneCodeRow> bitRates_;
    std::vector<DuneCodeRow> modbusModes_;
};

// The settings commands of a service-port write, in the order they go out;
// `sendTempRange` adds the sensor type.
std::vector<std::string> DuneSettingCommands(const DuneRecord& record, bool sendTempRange);

// One command of the Dune BN/MB's settings write: what goes out, the
// extra pause after it and whether the progress moves on.
struct DuneNetWriteStep {
    std::string command;
    int pauseMs = 0;
    bool step = false;
};
// The Dune BN/MB's settings write, in the order it goes out.
std::vector<DuneNetWriteStep> DuneNetWriteSteps(const DuneRecord& record);
// The four unit codes of the rows the record's factors select.
void SetUnitCodesFromFactors(DuneRecord& record);
// True when two Dune BN/MB records hold the same settings (the measured
// values are not compared). Unit factors agree only when they select the
// same unit, however close the small ones are.
bool SettingsMatch(const DuneRecord& a, const DuneRecord& b);

// How a setting of the Dune BN/MB travels where that differs from the
// other Dunes (units as codes, three pulse sources, the network settings and
// the corrections); none where it does not.
struct DuneFieldSetting {
    std::string_view settingKey;
    const FieldCodec* codec;
};
std::optional<DuneFieldSetting> NetSettingOf(std::string_view field);
// The ranges the Dune BN/MB's network settings take.
inline constexpr int kDuneNetAddressMin = 0;
inline constexpr int kDuneNetAddressMax = 255;
inline constexpr int kDuneNetMaxMasterMax = 255;
inline constexpr std::int32_t kDuneNetDeviceIdMax = 4194302;
inline constexpr std::size_t kDuneNetDeviceNameLength = 31;

// How a setting of the record travels to a DuneN2 where that differs from
// the service port's wire form (floats in single precision, 16-bit
// integers); null where it does not.
const FieldCodec* N2CodecOf(std::string_view field);

// The record field by field (names, setting keys and codecs) for JSON and
// the command line's get and set.
template <>
struct RecordTraits<DuneRecord> {
    static std::span<const RecordField<DuneRecord>> Fields();
    static std::span<const std::string_view> WriteOrder();
};
template <>
struct RecordTraits<DuneDiagRecord> {
    static std::span<const RecordField<DuneDiagRecord>> Fields();
    static std::span<const std::string_view> WriteOrder();
};
