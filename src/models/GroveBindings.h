#pragma once
// The Grove's and the Grove Battery's polls, settings and clears for the
// model table.
#include <memory>

#include "models/ModelBinding.h"

// The Grove says which variant it is; the variant chosen only picks a
// simulator.
PollOutcome PollGrove(const DriverContext& context, const ModelVariant& variant);
PollOutcome PollGroveBattery(const DriverContext& context, const ModelVariant& variant);
std::unique_ptr<SettingsRecord> GroveSettingsRecord(const ModelVariant& variant);
std::unique_ptr<SettingsRecord> GroveBatterySettingsRecord(const ModelVariant& variant);
int ClearGroveTotals(const DriverContext& context, const ModelVariant& variant);
int ClearGroveBatteryTotals(const DriverContext& context, const ModelVariant& variant);
