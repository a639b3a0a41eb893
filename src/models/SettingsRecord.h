#pragma once
// One model's settings record behind a common face: read, checked, changed
// field by field, written and compared, for the command line's get and set.
// Each model's own table of fields and its dialog's checks stand behind it.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devices/DriverContext.h"
#include "devices/RecordField.h"

// A field as the common face sees it.
struct SettingsField {
    std::string_view name;
    std::string_view settingKey;  // empty for a field that is only read
    const FieldCodec* codec;      // null for a field that is only read
    // The values the setting takes whatever the instrument (AllowedValues.h);
    // null for one that takes whatever its command carries.
    const AllowedValues* allowed = nullptr;
    std::string_view takes = {};  // what the setting takes, for the help; may be empty
    bool IsSetting() const { return codec != nullptr && !settingKey.empty(); }
};

// A label and a text, as a parameter dialog shows a setting.
using ShownSetting = std::pair<std::string, std::string>;

class SettingsRecord {
public:
    virtual ~SettingsRecord() = default;

    // One full read into this record; the read's result code.
    virtual int ReadAll(const DriverContext& context) = 0;
    virtual int WriteParameters(const DriverContext& context) const = 0;

    virtual std::vector<SettingsField> Fields() const = 0;
    virtual FieldValue Get(std::size_t field) const = 0;
    virtual void Set(std::size_t field, const FieldValue& value) = 0;
    virtual std::string Json() const = 0;

    // Why the model's parameter dialog would refuse to send this record;
    // none when it would send it. Besides the dialog's own checks, every
    // setting that differs from what the last read found must be one the
    // setting takes (a value the instrument holds goes back as it is).
    virtual std::optional<std::string> Check() const = 0;
    // Why the setting does not take `value` for this record's instrument (as
    // far as it has been read); none when it does.
    virtual std::optional<std::string> AllowedRefusal(std::size_t /*field*/,
                                                      const FieldValue& /*value*/) const {
        return std::nullopt;
    }
    // The settings as the model's parameter dialog shows them.
    virtual std::vector<ShownSetting> Shown() const = 0;

    // The index of the field called `name`; none when there is none.
    std::optional<std::size_t> FieldIndex(std::string_view name) const {
        const auto fields = Fields();
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name == name) return i;
        return std::nullopt;
    }
};

// The common face over a driver and its record. `View` gives the model's
// dialog checks and view: static Check(record, device) and Shown(record,
// device).
template <class Device, class Record, class View>
class TypedSettingsRecord final : public SettingsRecord {
public:
    int ReadAll(const DriverContext& context) override {
        Device device(context);
        const int result = device.ReadAll(record_);
        if (result == 0) read_ = record_;
        return result;
    }
    int WriteParameters(const DriverContext& context) const override {
        Device device(context);
        return device.WriteParameters(record_);
    }
    std::vector<SettingsField> Fields() const override {
        std::vector<SettingsField> fields;
        for (const auto& f : FieldsOf<Record>())
            fields.push_back({f.name, f.settingKey, f.codec, f.allowed, f.takes});
        return fields;
    }
    FieldValue Get(std::size_t field) const override {
        return FieldsOf<Record>()[field].get(record_);
    }
    void Set(std::size_t field, const FieldValue& value) override {
        FieldsOf<Record>()[field].set(record_, value);
    }
    std::string Json() const override { return RecordJson(record_); }
    std::optional<std::string> Check() const override {
        if (auto problem = View::Check(record_, Device(DriverContext{}))) return problem;
        for (const auto& field : FieldsOf<Record>()) {
            if (!field.IsSetting()) continue;
            const FieldValue value = field.get(record_);
            if (read_ && field.get(*read_) == value) continue;
            if (auto why = FieldAllowedRefusal(field, record_, value))
                return std::string(field.name) + " " + *why;
        }
        return std::nullopt;
    }
    std::optional<std::string> AllowedRefusal(std::size_t field,
                                              const FieldValue& value) const override {
        return FieldAllowedRefusal(FieldsOf<Record>()[field], record_, value);
    }
    std::vector<ShownSetting> Shown() const override {
        return View::Shown(record_, Device(DriverContext{}));
    }

private:
    Record record_;
    // The record as the last successful read left it.
    std::optional<Record> read_;
};
