/*
 * Converts the Dune BN/MB dialog's values to and from what the instrument takes. It maps pulse
 * widths to list rows, formats units per pulse as its ten-character setting carries it, and
 * range-checks the network entries. It also runs the zeroing of the temperature difference: read,
 * compute the corrections in °C, write them, then convert the temperatures read back into the
 * record's display unit.
 */
#include "rules/DuneNetSettings.h"

#include <cmath>

#include "devices/FieldCodecs.h"
#include "devices/ReplyHelpers.h"
#include "rules/NumberText.h"

namespace {

// Rows 0 to 9 are the fine steps; every later row steps by 50.
constexpr int kFineRows = 10;  // 10 to 100 ms in steps of 10

// Negative values are refused as well as values above `highest`, e.g. "Address is out of
// range.\nValid range is 0 to " followed by the limit.
std::optional<std::string> RangeRefusal(std::string_view name, long long value, long long highest) {
    if (value >= 0 && value <= highest) return std::nullopt;
    return std::string(name) + " is out of range.\nValid range is 0 to " + std::to_string(highest);
}

}  // namespace

double DuneNetPulseWidthOfRow(int row) {
    // Row 9 gives 100, row 10 gives 150, and the last row (107) gives 100 + 98 × 50 = 5000.
    return row < kFineRows ? (row + 1) * 10.0 : 100.0 + (row - kFineRows + 1) * 50.0;
}

std::optional<int> DuneNetPulseWidthRow(double pulseWidth) {
    // The width must equal a row's width exactly, so 125 or 99.5 finds no row.
    for (int row = 0; row < kDuneNetPulseWidthRows; ++row)
        if (DuneNetPulseWidthOfRow(row) == pulseWidth) return row;
    return std::nullopt;
}

std::string DuneNetUnitsPerPulseText(double value) {
    if (!DuneNetUnitsPerPulseFits(value)) return FormatFixed(value, 3);
    const std::string command = CutFixedSetting("u", value, 3);
    // Drops the two-character key prefix and the command's last character, keeping only the value
    // digits.
    return command.substr(2, command.size() - 3);
}

bool DuneNetUnitsPerPulseFits(double value) {
    return FixedSettingKeepsValue("u", value, 10, 3);
}

std::optional<std::string> DuneNetEntryRefusal(long long address, long long maxMaster,
                                               long long deviceId) {
    // The entries are checked in this order, and only the first one out of range is reported.
    if (auto why = RangeRefusal("Address", address, kDuneNetAddressMax)) return why;
    if (auto why = RangeRefusal("BACnet Max Master", maxMaster, kDuneNetMaxMasterMax)) return why;
    return RangeRefusal("BACnet Device ID", deviceId, kDuneNetDeviceIdMax);
}

ZeroedCorrections ZeroTemperatureDifference(double temp1, double temp2, double t1Correction,
                                            double t2Correction) {
    const double d1 = temp1 - t1Correction;
    const double d2 = temp2 - t2Correction;
    // Each sensor moves half the gap toward the other. For example, d1 = 20.2 and d2 = 20.0 give f
    // = −0.1: corrections −0.1 and +0.1, so both read 20.1.
    const double f = (d2 - d1) / 2;
    auto round4 = [](double x) { return std::floor(x * 10000 + 0.5) / 10000; };
    return {round4(f), round4(-f)};
}

ZeroingOutcome ZeroTemperatureCorrections(CDuneDevice& device, DuneRecord& record,
                                          ProgressSink& progress) {
    if (const int rc = device.ReadTemperatureCorrections(record, progress); rc != kReadOk)
        return {rc, false};
    // The record's temperatures are in its display unit, but the corrections work in °C.
    const ZeroedCorrections zeroed = ZeroTemperatureDifference(
        DuneCelsius(record.Temp1, record.TempUnits), DuneCelsius(record.Temp2, record.TempUnits),
        record.T1Correction, record.T2Correction);
    record.T1Correction = zeroed.t1;
    record.T2Correction = zeroed.t2;
    if (const int rc = device.WriteTemperatureCorrections(record, progress); rc != kReadOk)
        return {rc, true};
    // The instrument gives them in °C.
    record.Temp1 = DuneDisplayTemperature(record.Temp1, record.TempUnits);
    record.Temp2 = DuneDisplayTemperature(record.Temp2, record.TempUnits);
    return {kReadOk, true};
}

double DuneCelsius(double value, char tempUnits) {
    // Any letter other than 'C' is taken as °F: 68 gives 20.
    return tempUnits == 'C' ? value : (value - 32) / 1.8;
}

double DuneDisplayTemperature(double celsius, char tempUnits) {
    return tempUnits == 'C' ? celsius : celsius * 1.8 + 32;
}
