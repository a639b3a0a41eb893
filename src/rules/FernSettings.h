#pragma once
// The Fern's settings as its dialog shows them: the sensor model by pipe
// material, the filter list (its row is half the coefficient), the analog
// range with the digits its settings carry.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "devices/CFernDevice.h"

enum class FernMaterial { Pvc, Pvdf };
inline constexpr int kFernModelRows = 5;    // "model A" to "model E"
inline constexpr int kFernFilterRows = 10;  // "0" to "9"

// "model A" .. "model E".
std::string_view FernModelText(int row);
// K and offset of a model row for a material.
struct FernSensorValues {
    double kFactor;
    double offset;
};
FernSensorValues FernSensor(FernMaterial material, int row);

struct FernSensorMatch {
    FernMaterial material;
    int row;
};
// The first model whose K and offset are within 5 % of the record's, PVC
// rows before PVDF rows; none for a sensor of another make ("Other").
std::optional<FernSensorMatch> MatchFernSensor(double kFactor, double offset);

// The filter list's row for a coefficient: half of it when it is one of the
// list's (0, 2, ... 18); none for any other, which the instrument keeps.
std::optional<int> FernFilterRowOf(double filterCoefficient);
double FernFilterOfRow(int row);

void ApplyFernDefaults(FernRecord& record);

inline constexpr std::string_view kFernLowSettingName = "Low Setting ( 4 mA )";
inline constexpr std::string_view kFernHighSettingName = "High Setting ( 20 mA )";
// A high setting below the low one, compared as the instrument keeps them
// (single precision), gives the Alder's analog range message; equal passes.
std::optional<std::string_view> CheckFernRange(double rate4mA, double rate20mA);

std::string Rate4mAText(const FernRecord& record);
std::string Rate20mAText(const FernRecord& record);
// The name of the record's rate unit, or its factor where no row has it.
std::string FernRateUnitText(const FernRecord& record);
// The filter's row as the list names it ("5"), or the coefficient itself
// where no row has it ("(none: 7)").
std::string FernFilterText(const FernRecord& record);

// "PVC model A", "PVDF model C" or "Other".
std::string FernSensorText(const FernRecord& record);
