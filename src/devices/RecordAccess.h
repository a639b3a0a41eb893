#pragma once
// A record seen field by field, whatever its type: what snapshot files,
// reports and differences need, so that they are written once for every
// model.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "devices/RecordField.h"

// Which instrument a record belongs to, as files and reports name it.
struct RecordIdentity {
    std::string model;    // as the Device menu names it ("Grove Battery")
    std::string variant;  // the command line's variant name; "" for a model's only form
    // "Birch", or "Eskar (pulse)".
    std::string Describe() const { return variant.empty() ? model : model + " (" + variant + ")"; }
};

class RecordAccess {
public:
    virtual ~RecordAccess() = default;
    virtual std::size_t FieldCount() const = 0;
    virtual std::string_view FieldName(std::size_t field) const = 0;
    // True for a field the instrument takes back (it has a setting command).
    virtual bool IsSetting(std::size_t field) const = 0;
    virtual FieldValue Get(std::size_t field) const = 0;
    virtual void Set(std::size_t field, const FieldValue& value) = 0;
    // True for a setting that may refuse a value someone chooses: it takes
    // only some values (see AllowedValues.h), or keeps single precision.
    virtual bool HasAllowedValues(std::size_t /*field*/) const { return false; }
    // Why the setting does not take `value` (see AllowedValues.h), for this
    // record's instrument; none when it does or the setting takes anything.
    virtual std::optional<std::string> AllowedRefusal(std::size_t /*field*/,
                                                      const FieldValue& /*value*/) const {
        return std::nullopt;
    }
};

// The access to one record of a model, through its field table. The record
// is borrowed: it must outlive the access.
template <class Record>
class RecordAccessOf final : public RecordAccess {
public:
    explicit RecordAccessOf(Record& record) : record_(record) {}
    std::size_t FieldCount() const override { return FieldsOf<Record>().size(); }
    std::string_view FieldName(std::size_t field) const override {
        return FieldsOf<Record>()[field].name;
    }
    bool IsSetting(std::size_t field) const override {
        return FieldsOf<Record>()[field].IsSetting();
    }
    FieldValue Get(std::size_t field) const override {
        return FieldsOf<Record>()[field].get(record_);
    }
    void Set(std::size_t field, const FieldValue& value) override {
        FieldsOf<Record>()[field].set(record_, value);
    }
    bool HasAllowedValues(std::size_t field) const override {
        const auto& setting = FieldsOf<Record>()[field];
        return MayRefuseAChoice(setting.allowed, setting.codec);
    }
    std::optional<std::string> AllowedRefusal(std::size_t field,
                                              const FieldValue& value) const override {
        return FieldAllowedRefusal(FieldsOf<Record>()[field], record_, value);
    }

private:
    Record& record_;
};
