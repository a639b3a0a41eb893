#pragma once
// One model's settings record behind one face: read, checked, changed field
// by field, written with the steps its instrument needs around the write,
// and compared. The parameter dialogs, the command line's get and set,
// settings files and reports all reach a record through it. Each model's
// own table of fields and its dialog's checks stand behind it.
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devices/DriverContext.h"
#include "devices/ProgressSink.h"
#include "devices/ReadRetry.h"
#include "devices/RecordAccess.h"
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

// What a record's write did.
struct WriteResult {
    int result = 0;  // 0 done; otherwise the failing step's result code
    // True when a step the write needs first (a read that learns the
    // firmware) failed, so nothing of the record was sent.
    bool stoppedBeforeWrite = false;
};

class SettingsRecord : public RecordAccess {
public:
    // One full read into this record; the read's result code.
    int ReadAll(const DriverContext& context) { return ReadAll(context, NoProgress()); }
    virtual int ReadAll(const DriverContext& context, ProgressSink& progress) = 0;
    // How many times a caller tries the full read before it gives up.
    virtual int ReadAttempts() const { return 2; }

    // The record to the instrument, with every step its instrument needs
    // around the write (a read that learns the firmware first, the totals
    // cleared when their units change, the variant's own write), so that a
    // dialog's Send and the command line's set take the same steps.
    virtual WriteResult Write(const DriverContext& context, ProgressSink& progress) const = 0;
    int WriteParameters(const DriverContext& context) const {
        return Write(context, NoProgress()).result;
    }
    // True when Write clears the instrument's totals (their units change
    // from what the last read found).
    virtual bool WriteClearsTotals() const { return false; }

    virtual std::vector<SettingsField> Fields() const = 0;
    FieldValue Get(std::size_t field) const override = 0;
    void Set(std::size_t field, const FieldValue& value) override = 0;
    virtual std::string Json() const = 0;
    // The record as the last successful read found it, as JSON; empty before
    // the first (what the change journal keeps as found).
    virtual std::string FoundJson() const { return {}; }

    // Why the model's parameter dialog would refuse to send this record;
    // none when it would send it. Besides the dialog's own checks, every
    // setting that differs from what the last read found must be one the
    // setting takes (a value the instrument holds goes back as it is).
    virtual std::optional<std::string> Check() const = 0;
    // Why the setting does not take `value` for this record's instrument (as
    // far as it has been read); none when it does.
    std::optional<std::string> AllowedRefusal(std::size_t /*field*/,
                                              const FieldValue& /*value*/) const override {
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

    // RecordAccess, from the fields.
    std::size_t FieldCount() const override { return Fields().size(); }
    std::string_view FieldName(std::size_t field) const override { return Fields()[field].name; }
    bool IsSetting(std::size_t field) const override { return Fields()[field].IsSetting(); }
    bool HasAllowedValues(std::size_t field) const override {
        const SettingsField setting = Fields()[field];
        return MayRefuseAChoice(setting.allowed, setting.codec);
    }
};

// The record's full read, tried as often as the record says; the last
// result. The one retrying read of the dialogs and the command line.
inline int ReadSettings(SettingsRecord& record, const DriverContext& context,
                        ProgressSink& progress = NoProgress()) {
    return ReadWithRetry([&] { return record.ReadAll(context, progress); }, record.ReadAttempts());
}

// A record whose type is known: what a model's parameter dialog edits.
template <class Record>
class TypedRecord : public SettingsRecord {
public:
    virtual Record& Typed() = 0;
    virtual const Record& Typed() const = 0;
};

// The typed record inside `record`; null when it holds another type.
template <class Record>
Record* TypedRecordOf(SettingsRecord& record) {
    auto* typed = dynamic_cast<TypedRecord<Record>*>(&record);
    return typed ? &typed->Typed() : nullptr;
}

// The common face over a driver and its record. `View` gives the model's
// dialog checks and view: static Check(record, device) and Shown(record,
// device); optionally kReadAttempts (2 when absent) and
// TotalUnitsChanged(read, now), for an instrument whose totals are cleared
// before a write that changes their unit. `Device` may give WriteResult
// Write(record) for a write with steps of its own.
template <class Device, class Record, class View>
class TypedSettingsRecord final : public TypedRecord<Record> {
public:
    using SettingsRecord::ReadAll;
    int ReadAll(const DriverContext& context, ProgressSink& /*progress*/) override {
        Device device(context);
        const int result = device.ReadAll(record_);
        if (result == 0) read_ = record_;
        return result;
    }
    int ReadAttempts() const override {
        if constexpr (requires { View::kReadAttempts; })
            return View::kReadAttempts;
        else
            return 2;
    }
    WriteResult Write(const DriverContext& context, ProgressSink& /*progress*/) const override {
        // A dialog's controls stay live during the paced write and may
        // change the record: what was there when the write began goes out.
        const Record toWrite = record_;
        Device device(context);
        if constexpr (requires { device.ClearTotals(); })
            if (WriteClearsTotals()) device.ClearTotals();
        if constexpr (requires {
                          { device.Write(toWrite) } -> std::same_as<WriteResult>;
                      })
            return device.Write(toWrite);
        else
            return {device.WriteParameters(toWrite)};
    }
    bool WriteClearsTotals() const override {
        if constexpr (requires { View::TotalUnitsChanged(record_, record_); })
            return read_ && View::TotalUnitsChanged(*read_, record_);
        else
            return false;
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
    std::string FoundJson() const override { return read_ ? RecordJson(*read_) : std::string(); }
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
    Record& Typed() override { return record_; }
    const Record& Typed() const override { return record_; }

private:
    Record record_;
    // The record as the last successful read left it.
    std::optional<Record> read_;
};
