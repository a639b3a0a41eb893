/*
 * Holds the Eskar sensor's and receivers' tables, code packing, texts and defaults. The sensor's
 * configuration word packs the pipe size row in bits 0-3 and the rate unit row plus one in bits
 * 8-11. EskarSensorCode builds the word, and EskarPipeSizeRow and EskarRateUnitRow read it back.
 * The pulse volume is converted to gallons and shown with the digits its single-precision command
 * keeps. The receiver helpers decode the volume unit nibble, parse serial numbers and put in
 * factory values.
 */
#include "rules/EskarSettings.h"

#include <array>
#include <charconv>

#include "devices/ReplyHelpers.h"
#include "rules/NumberText.h"
#include "rules/SettingText.h"

namespace {

// The row index is the sensor code's low nibble, so this order must match the codes the sensor
// uses.
constexpr std::array<EskarPipeSize, 5> kPipeSizes{{
    {"Other (Unlisted)", 1.0, 0.0, 1.0, 1},
    {"Tee 1.5 in", 0.275171, -11.36757, 1.0, 1},
    {"Tee 2 in", 0.577369, -2.751717, 1.0, 1},
    {"Tee 3 in", 1.679052, -3.337804, 10.0, 10},
    {"Tee 4 in", 2.98998, 0.881112, 10.0, 10},
}};

// The index is the units byte's high nibble; each factor turns gallons into that unit.
constexpr std::array<EskarVolumeUnit, 4> kVolumeUnits{{
    {"Gallons", 1.0},
    {"Cubic Meters", 0.003785412},
    {"Cubic Feet", 0.1336806},
    {"Liters", 3.785412},
}};

}  // namespace

std::span<const EskarPipeSize> EskarPipeSizes() {
    return kPipeSizes;
}

std::optional<int> EskarPipeSizeRow(std::uint16_t sensorCode) {
    const int row = sensorCode & 0x0F;
    // Nibbles 5 to 15 name no row.
    if (row >= static_cast<int>(kPipeSizes.size())) return std::nullopt;
    return row;
}

std::optional<int> EskarRateUnitRow(std::uint16_t sensorCode) {
    const int bits = (sensorCode >> 8) & 0x0F;
    // Both 0 and 1 give row 0; values from 9 up give none.
    if (bits == 0) return 0;
    if (bits - 1 >= kEskarRateUnitRows) return std::nullopt;
    return bits - 1;
}

std::uint16_t EskarSensorCode(int rateRow, int pipeRow) {
    // Bits 8-11 carry rateRow + 1. Rate row 0 with pipe row 2 gives 0x1102, which reads back as
    // rate row 0 and "Tee 2 in".
    return static_cast<std::uint16_t>(0x1100 + 256 * rateRow + pipeRow);
}

int EskarPulseUnitRow(std::uint16_t pulseUnitsCode) {
    // The gallons code 33 (0x21) gives row 2.
    return (pulseUnitsCode >> 4) & 0x0F;
}

double EskarPulseGallons(const EskarSensorRecord& record) {
    // Divides the stored volume by the factor PulseUnitsFactor gives for the code.
    return record.PulseVolume / PulseUnitsFactor(record.PulseUnitsCode);
}

std::string EskarPulseGallonsText(const EskarSensorRecord& record) {
    const double gallons = EskarPulseGallons(record);
    // The driver sends the volume in single precision.
    const auto wire = [](double value) {
        return FloatSetting("X", static_cast<double>(static_cast<float>(value)));
    };
    // A candidate text counts as unchanged when its command, after rounding to float, equals the
    // held volume's. Values that differ only below single precision therefore count as the same.
    return TextGoingBack(gallons, 4, [&](double typed) { return wire(typed) == wire(gallons); });
}

std::string EskarPulseVolumeUnitText(const EskarSensorRecord& record) {
    if (PulseUnitsKnown(record.PulseUnitsCode)) return "Gallon(s)";
    return EskarUnlistedUnitText(record.PulseUnitsCode);
}

bool EskarPulseWidthInvalid(const EskarSensorRecord& record) {
    // Allows 0.001 either side of 1.
    return record.PulseWidth > 1.001 || record.PulseWidth < 0.999;
}

bool EskarPulseUnitsInvalid(const EskarSensorRecord& record) {
    // Only the gallons code itself: liters (49) carry the same two bits.
    return record.PulseUnitsCode != kEskarGallonsCode;
}

void ApplyEskarSensorDefaults(EskarSensorRecord& record) {
    // These are the "Tee 2 in" row's factor, offset and pulse volume, matching the code 0x1102 set
    // below.
    record.KFactor = 0.577369;
    record.Offset = -2.751717;
    record.PulseWidth = 1;
    record.PulseVolume = 1.0;
    // A sensor code or pulse units code already at these two values is kept.
    if (record.SensorCode != 0x2000) record.SensorCode = 0x1102;
    if (record.PulseUnitsCode != 81) record.PulseUnitsCode = kEskarGallonsCode;
}

EskarVolumeUnit EskarVolumeUnitOf(std::int32_t unitsByte) {
    const auto row = static_cast<std::size_t>((unitsByte >> 4) & 0x0F);
    // A nibble past the table, e.g. 0x50, falls back to Gallons with factor 1.
    return row < kVolumeUnits.size() ? kVolumeUnits[row] : kVolumeUnits[0];
}

std::string EskarUnlistedUnitText(int code) {
    return "unit code " + std::to_string(code);
}

std::string SingleText(double value) {
    std::array<char, 48> text{};
    // Fixed notation with no precision gives the shortest digits that read back as the same float.
    const auto end = std::to_chars(text.data(), text.data() + text.size(),
                                   static_cast<float>(value), std::chars_format::fixed)
                         .ptr;
    return std::string(text.data(), end);
}

std::optional<std::uint32_t> ParseEskarSerialNumber(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Signs, spaces, trailing characters and values above 32 bits are refused. A value too large
    // even for 64 bits fails with an error code and is refused too.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        value > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

bool EskarFilterAccepted(double filterCoefficient) {
    // A value that is no number is refused too.
    return InAllowedRange(kEskarFilterCoefficients, filterCoefficient);
}

void ApplyEskarReceiverDefaults(EskarReceiverRecord& record) {
    // Only these fields are reset; UnitsByte 0 selects Gallons.
    record.SerialNumber = 100;
    record.PulseVolume = 10.0;
    record.PulseWidth = 50;
    record.UnitsByte = 0;
    record.LostSignalRecovery = false;
}

void ApplyEskarFreqReceiverDefaults(EskarFreqReceiverRecord& record) {
    // The rest of the record stays as it was.
    record.SerialNumber = 100;
    record.KFactor = 1.0;
    record.Offset = 0;
    record.FilterCoefficient = 0.01;
    record.LostSignalRecovery = false;
}
