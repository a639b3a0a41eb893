#pragma once
// A parameter dialog's settings record: the model binding's, the very record
// the command line's get and set read and write.
#include <memory>

#include "devices/DuneTables.h"
#include "devices/ModelTable.h"
#include "models/SettingsRecord.h"

// The record of the model's variant with the page letter `letter` (0 for a
// model's only form).
std::unique_ptr<SettingsRecord> BindingSettings(Model model, char letter = 0);
// The record of the Dune variant `kind`.
std::unique_ptr<SettingsRecord> DuneBindingSettings(DuneVariantKind kind);
