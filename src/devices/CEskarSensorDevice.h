#pragma once
// The Eskar wireless flow sensor. It sleeps between commands: each one goes
// out behind a wake byte and a pause. From firmware 1.1299 on it takes a
// write only behind the write-enable key, so a write needs a read on the
// same driver object first to learn the firmware.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/DriverContext.h"
#include "devices/RateUnits.h"
#include "devices/RecordField.h"

// What the dialog's hidden lists hold: the four pulse units (the second
// hex digit is the row) and the pulse widths, 50 ms each step.
inline constexpr std::array<AllowedRow, 4> kEskarPulseUnitsRows{{
    {1, "Cubic Feet"},
    {17, "Cubic Meters"},
    {33, "Gallons"},
    {49, "Liters"},
}};
inline constexpr AllowedValues kEskarPulseUnitsCodes{.rows = kEskarPulseUnitsRows};
inline constexpr AllowedValues kEskarSensorPulseWidths{
    .min = 1, .max = 100, .step = 1, .unit = "times 50 ms"};

struct EskarSensorRecord {
    std::string ModelText;  // set by a read that found the identification
    std::string Version;
    double KFactor = 0;
    double Offset = 0;
    double PulseVolume = 0;  // in the pulse unit of PulseUnitsCode
    double PulseWidth = 0;
    double ValueN = 0;
    double ValueF = 0;
    double ValueI = 0;
    double TotalVolume = 0;  // US gallons
    // Bits 12-15 sensor type (1 tee mounted), 8-11 rate unit row + 1,
    // 0-3 pipe size row.
    std::uint16_t SensorCode = 0;
    // 1 cubic feet, 17 cubic meters, 33 gallons, 49 liters.
    std::uint16_t PulseUnitsCode = 0;
};

// How many of the pulse unit there are in one gallon; 1.0 for a code
// outside the table. The same factor converts both ways.
double PulseUnitsFactor(std::uint32_t pulseUnitsCode);
// True for a code whose unit the table knows; the volume of any other code
// is in a unit nobody can name.
bool PulseUnitsKnown(std::uint32_t pulseUnitsCode);

class CEskarSensorDevice {
public:
    static constexpr std::size_t kMinReplyLength = 129;
    static constexpr char kWakeByte = static_cast<char>(0xFF);
    static constexpr float kFirstKeyedFirmware = 1.1299f;
    // True for firmware that takes a write only behind the write-enable key.
    static constexpr bool TakesWriteKey(float firmware) { return firmware >= kFirstKeyedFirmware; }

    // The write-enable key is the one in force (see EskarWriteKey.h).
    explicit CEskarSensorDevice(const DriverContext& context);
    // 0, 2 (only short replies) or 3 (identification or a setting missing).
    int ReadAll(EskarSensorRecord& record);
    int WriteParameters(const EskarSensorRecord& record);
    int ClearTotals();

    float FirmwareVersion() const { return firmwareVersion_; }
    void SetWriteEnableKey(std::uint16_t key) { writeKey_ = key; }
    // Rows 2-9 are the sensor's rate units ("gpm" .. "m3/min").
    const UnitsTable& UnitNames() const { return unitNames_; }

private:
    void InitUnits();
    // Wake byte, pause, the key when the command is a write to keyed
    // firmware, then the command paced.
    void Send(std::string_view command);

    DriverContext context_;
    float firmwareVersion_ = 0;
    std::uint16_t writeKey_;
    UnitsTable unitNames_;
};

// The sensor's reply scanned into `record`; 0 or 3. `firmware` is set from
// the version when the identification is found.
int ParseEskarSensorReply(std::string_view reply, EskarSensorRecord& record, float& firmware);

template <>
struct RecordTraits<EskarSensorRecord> {
    static std::span<const RecordField<EskarSensorRecord>> Fields();
    static std::span<const std::string_view> WriteOrder();
};
