/*
 * Maps a Fern record's settings to the texts and list rows its dialog shows, and back. Model rows
 * come from the shared Fern table, sliced by material through RowsOf. A record's K and offset
 * match the first row within tolerance, PVC rows before PVDF rows. A filter row is half the
 * coefficient and exists only when InAllowedRange accepts the coefficient. Shown numbers go
 * through SettingText, so a view shows the digits the instrument's command carries.
 */
#include "rules/FernSettings.h"

#include <cmath>

#include "rules/AlderSettings.h"
#include "rules/SensorTables.h"
#include "rules/SettingText.h"

namespace {

// The sensor-type group's Fern rows: five PVC models, then five PVDF ones.
std::span<const SensorRow> RowsOf(FernMaterial material) {
    // PVC rows start at table index 0 and PVDF rows at kFernModelRows, so PVDF row 2 is table
    // index 7.
    return FernRows().subspan(material == FernMaterial::Pvc ? 0 : kFernModelRows, kFernModelRows);
}

}  // namespace

std::string_view FernModelText(int row) {
    static constexpr std::string_view kTexts[kFernModelRows] = {"model A", "model B", "model C",
                                                                "model D", "model E"};
    // A row outside 0 to 4 gives an empty view instead of reading past the array.
    return row >= 0 && row < kFernModelRows ? kTexts[row] : std::string_view();
}

FernSensorValues FernSensor(FernMaterial material, int row) {
    // Unlike FernModelText this does no bounds check, so callers must pass a row from 0 to
    // kFernModelRows - 1.
    const SensorRow& sensor = RowsOf(material)[static_cast<std::size_t>(row)];
    return {sensor.kFactor, sensor.offset};
}

std::optional<FernSensorMatch> MatchFernSensor(double kFactor, double offset) {
    for (const FernMaterial material : {FernMaterial::Pvc, FernMaterial::Pvdf})
        if (const auto row = FirstMatchingRow(RowsOf(material), kFactor, offset))
            return FernSensorMatch{material, static_cast<int>(*row)};
    return std::nullopt;
}

std::optional<int> FernFilterRowOf(double filterCoefficient) {
    // 7 is no row: showing it as row 3 would send 6 back.
    if (!InAllowedRange(kFernFilterCoefficients, filterCoefficient)) return std::nullopt;
    // An accepted coefficient of 10 gives row 10 / 2 = 5, and FernFilterOfRow maps it back to 2 x
    // 5 = 10.
    return static_cast<int>(filterCoefficient / 2.0);
}

double FernFilterOfRow(int row) {
    return 2.0 * row;
}

void ApplyFernDefaults(FernRecord& record) {
    // The defaults take the first PVC model's exact K and offset, so FernSensorText then shows
    // "PVC model A".
    const FernSensorValues pvcA = FernSensor(FernMaterial::Pvc, 0);
    record.KFactor = pvcA.kFactor;
    record.Offset = pvcA.offset;
    record.FilterCoefficient = 10;
    record.RateFactor = 1.0;
    record.Rate4mA = 0;
    record.Rate20mA = 10000;
}

std::optional<std::string_view> CheckFernRange(double rate4mA, double rate20mA) {
    // Both sides are narrowed to float first, so two doubles that differ only below single
    // precision compare equal and pass.
    if (static_cast<float>(rate20mA) < static_cast<float>(rate4mA)) return kAnalogRangeMessage;
    return std::nullopt;
}

std::string Rate4mAText(const FernRecord& record) {
    return SettingText("l", record.Rate4mA);
}
std::string Rate20mAText(const FernRecord& record) {
    return SettingText("h", record.Rate20mA);
}

std::string FernRateUnitText(const FernRecord& record) {
    // A device with an empty context is built here only to reach its rate unit table and its row
    // lookup for the record.
    const CFernDevice device(DriverContext{});
    return UnitOrFactorText(device.RateUnits(), device.RateUnitsRow(record), "m",
                            record.RateFactor);
}

std::string FernFilterText(const FernRecord& record) {
    if (const auto row = FernFilterRowOf(record.FilterCoefficient)) return std::to_string(*row);
    return "(none: " + SettingText("n", record.FilterCoefficient) + ")";
}

std::string FernSensorText(const FernRecord& record) {
    const auto match = MatchFernSensor(record.KFactor, record.Offset);
    // A record that matches no row in either material is shown as "Other".
    if (!match) return "Other";
    return std::string(match->material == FernMaterial::Pvc ? "PVC " : "PVDF ") +
           std::string(FernModelText(match->row));
}
