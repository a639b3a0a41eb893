#pragma once
// A settings record is itself the RecordAccess that settings files, reports
// and differences take. The name below is kept for callers that still wrap
// a record: it binds a reference, it is no second face.
#include "models/ModelBinding.h"
#include "models/SettingsRecord.h"
#include "settingsfile/ConfigSnapshot.h"

using SettingsRecordAccess = RecordAccess&;

// What a settings file names for the variant of a model.
inline RecordIdentity IdentityOf(Model model, const ModelVariant& variant) {
    return {std::string(InfoOf(model).name), std::string(variant.cliName)};
}
