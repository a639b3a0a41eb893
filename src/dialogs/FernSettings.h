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

// The filter list's row for a coefficient (its whole part halved); none
// when that is no row of the list.
std::optional<int> FernFilterRowOf(double filterCoefficient);
double FernFilterOfRow(int row);

void ApplyFernDefaults(FernRecord& record);

std::string Rate4mAText(const FernRecord& record);
std::string Rate20mAText(const FernRecord& record);
// "PVC model A", "PVDF model C" or "Other".
std::string FernSensorText(const FernRecord& record);
