#pragma once
// The Alder's and Birch's polls and settings for the model table.
#include <memory>

#include "models/ModelBinding.h"

PollOutcome PollAlder(const DriverContext& context, const ModelVariant& variant);
PollOutcome PollBirch(const DriverContext& context, const ModelVariant& variant);
std::unique_ptr<SettingsRecord> AlderSettingsRecord(const ModelVariant& variant);
std::unique_ptr<SettingsRecord> BirchSettingsRecord(const ModelVariant& variant);
