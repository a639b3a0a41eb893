#pragma once
// A settings record is itself the RecordAccess that settings files, reports
// and differences take; here is what a settings file names it by.
#include "models/ModelBinding.h"
#include "models/SettingsRecord.h"
#include "settingsfile/ConfigSnapshot.h"

// What a settings file names for the variant of a model.
inline RecordIdentity IdentityOf(Model model, const ModelVariant& variant) {
    return {std::string(InfoOf(model).name), std::string(variant.cliName)};
}
