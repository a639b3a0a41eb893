#pragma once
// The Cedar's and Fern's polls and settings for the model table.
#include <memory>

#include "models/ModelBinding.h"

PollOutcome PollCedar(const DriverContext& context, const ModelVariant& variant);
PollOutcome PollFern(const DriverContext& context, const ModelVariant& variant);
std::unique_ptr<SettingsRecord> CedarSettingsRecord(const ModelVariant& variant);
std::unique_ptr<SettingsRecord> FernSettingsRecord(const ModelVariant& variant);
