#pragma once
// A settings record seen through RecordAccess, for settings files and
// differences.
#include "devices/RecordAccess.h"
#include "settingsfile/ConfigSnapshot.h"
#include "models/ModelBinding.h"
#include "models/SettingsRecord.h"

class SettingsRecordAccess final : public RecordAccess {
public:
    explicit SettingsRecordAccess(SettingsRecord& record)
        : record_(record), fields_(record.Fields()) {}
    std::size_t FieldCount() const override { return fields_.size(); }
    std::string_view FieldName(std::size_t field) const override { return fields_[field].name; }
    bool IsSetting(std::size_t field) const override { return fields_[field].IsSetting(); }
    FieldValue Get(std::size_t field) const override { return record_.Get(field); }
    void Set(std::size_t field, const FieldValue& value) override { record_.Set(field, value); }
    bool HasAllowedValues(std::size_t field) const override {
        return fields_[field].allowed != nullptr;
    }
    std::optional<std::string> AllowedRefusal(std::size_t field,
                                              const FieldValue& value) const override {
        return record_.AllowedRefusal(field, value);
    }

private:
    SettingsRecord& record_;
    std::vector<SettingsField> fields_;
};

// What a settings file names for the variant of a model.
inline RecordIdentity IdentityOf(Model model, const ModelVariant& variant) {
    return {std::string(InfoOf(model).name), std::string(variant.cliName)};
}
