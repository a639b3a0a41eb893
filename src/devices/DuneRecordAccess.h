#pragma once
// A Dune record seen field by field as one variant has it: which fields are
// settings there, and the values each takes (DuneSettingOf), for settings
// files, reports and the checks of a dialog's Send.
#include "devices/CDuneDevice.h"
#include "devices/RecordAccess.h"

class DuneRecordAccess final : public RecordAccess {
public:
    // The record is borrowed: it must outlive the access.
    DuneRecordAccess(DuneRecord& record, DuneVariantKind variant)
        : record_(record), variant_(variant) {}

    std::size_t FieldCount() const override { return FieldsOf<DuneRecord>().size(); }
    std::string_view FieldName(std::size_t field) const override {
        return FieldsOf<DuneRecord>()[field].name;
    }
    bool IsSetting(std::size_t field) const override { return SettingOf(field).has_value(); }
    FieldValue Get(std::size_t field) const override {
        return FieldsOf<DuneRecord>()[field].get(record_);
    }
    void Set(std::size_t field, const FieldValue& value) override {
        FieldsOf<DuneRecord>()[field].set(record_, value);
    }
    bool HasAllowedValues(std::size_t field) const override {
        const auto setting = SettingOf(field);
        return setting && setting->allowed;
    }
    std::optional<std::string> AllowedRefusal(std::size_t field,
                                              const FieldValue& value) const override {
        const auto setting = SettingOf(field);
        if (!setting || !setting->allowed) return std::nullopt;
        return ::AllowedRefusal(*setting->allowed, *setting->codec, setting->settingKey, value);
    }

private:
    std::optional<DuneFieldSetting> SettingOf(std::size_t field) const {
        return DuneSettingOf(variant_, FieldName(field));
    }

    DuneRecord& record_;
    DuneVariantKind variant_;
};
