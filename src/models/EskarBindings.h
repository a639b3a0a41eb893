#pragma once
// The Eskar family's poll, settings and clear for the model table: the
// sensor, the pulse receiver and the frequency receiver, by the letter of
// the page's device-type list (S, P, F).
#include <memory>

#include "models/ModelBinding.h"

PollOutcome PollEskar(const DriverContext& context, const ModelVariant& variant);
std::unique_ptr<SettingsRecord> EskarSettingsRecord(const ModelVariant& variant);
// Reads the sensor first (to learn whether it wants the write-enable key),
// then clears; the read's result when it fails, and nothing is cleared.
int ClearEskarTotals(const DriverContext& context, const ModelVariant& variant);
