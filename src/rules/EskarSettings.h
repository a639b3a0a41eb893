#pragma once
// The Eskar units' settings as their dialogs show and check them: the
// sensor's pipe sizes and the packing of its configuration word, the pulse
// volume always shown in gallons, the receivers' units and their numbers
// with the digits single precision carries.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "devices/CEskarFreqReceiverDevice.h"
#include "devices/CEskarReceiverDevice.h"
#include "devices/CEskarSensorDevice.h"

// ---- sensor

struct EskarPipeSize {
    std::string_view text;
    double kFactor;
    double offset;
    double pulseVolume;     // loaded with the row
    double minimumGallons;  // the tee check at Send
};
std::span<const EskarPipeSize> EskarPipeSizes();

inline constexpr std::uint16_t kEskarGallonsCode = 33;
inline constexpr int kEskarRateUnitRows = 8;  // "gpm" .. "m3/min"

// The pipe size row in bits 0-3; none when no row of the list is there.
std::optional<int> EskarPipeSizeRow(std::uint16_t sensorCode);
// The rate unit row: bits 8-11 less one, row 0 for 0; none above the list.
std::optional<int> EskarRateUnitRow(std::uint16_t sensorCode);
// A tee-mounted sensor with the rate unit and pipe size rows.
std::uint16_t EskarSensorCode(int rateRow, int pipeRow);
// The hidden pulse unit list's row: bits 4-7 of the pulse units code.
int EskarPulseUnitRow(std::uint16_t pulseUnitsCode);

// The pulse volume in gallons, whatever unit the sensor keeps it in; the
// dialog labels it "Gallon(s)" and a Send writes it with the gallons code.
double EskarPulseGallons(const EskarSensorRecord& record);
// The pulse volume as the dialog shows it: "%0.4f" when an unchanged Send
// writes that back as the sensor holds it, else every digit the command
// carries (0.12345, not 0.1235).
std::string EskarPulseGallonsText(const EskarSensorRecord& record);
// What the volume is labelled: "Gallon(s)", or for a pulse unit the table
// does not know, its code ("unit code 200"): such a volume is shown and
// sent back in the sensor's own unit.
std::string EskarPulseVolumeUnitText(const EskarSensorRecord& record);

// The warnings every update raises for a sensor configured elsewhere.
bool EskarPulseWidthInvalid(const EskarSensorRecord& record);
bool EskarPulseUnitsInvalid(const EskarSensorRecord& record);

inline constexpr const char* kEskarNoPipeSize =
    "The sensor reports no listed pipe size; choose one before sending";
inline constexpr const char* kEskarNoRateUnit =
    "The sensor reports no listed rate unit; choose one before sending";
void ApplyEskarSensorDefaults(EskarSensorRecord& record);

// ---- receivers

// "Gallons", "Cubic Meters", "Cubic Feet", "Liters" by the high nibble, with
// the factor that turns gallons into it; "Gallons" and 1 for any other.
struct EskarVolumeUnit {
    std::string_view name;
    double factor;
};
EskarVolumeUnit EskarVolumeUnitOf(std::int32_t unitsByte);
inline constexpr std::string_view kEskarVolumeUnitNames[] = {"Gallons", "Cubic Meters",
                                                             "Cubic Feet", "Liters"};

// A unit code no list row names, shown as what it is: "unit code 12".
std::string EskarUnlistedUnitText(int code);
inline constexpr std::string_view kEskarPulseWidthName = "Pulse Width";
inline constexpr std::string_view kEskarPulseVolumeName = "Pulse Volume";

// The shortest text that reads back as the same single-precision value, so
// that an unchanged Send writes back what the unit holds (0.577369, not
// 0.5774).
std::string SingleText(double value);

// A serial number as typed: a whole number from 0 to 4294967295, else none.
std::optional<std::uint32_t> ParseEskarSerialNumber(std::string_view text);
inline constexpr const char* kEskarSerialNumberError =
    "Serial Number Must Be A Whole Number Between 0 and 4294967295";
inline constexpr const char* kEskarSerialNumberCaption = "Serial Number Error";

inline constexpr const char* kEskarFilterError =
    "Error In Filter Coefficient, Value Must Be Between 0.001 and 1.0";
inline constexpr const char* kEskarFilterCaption = "Filter Coeff. Error";
bool EskarFilterAccepted(double filterCoefficient);

void ApplyEskarReceiverDefaults(EskarReceiverRecord& record);
void ApplyEskarFreqReceiverDefaults(EskarFreqReceiverRecord& record);
