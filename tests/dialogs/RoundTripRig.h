#pragma once
// The rig of the round-trip properties: every model and variant with
// settings, its simulator seeded with a table of value classes through the
// driver's own write, and the comparison of what it held before and after,
// setting by setting, in the digits each setting's command carries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "models/ModelBinding.h"
#include "sim/testing/SimulatedPort.h"

namespace roundtrip {

using vantrel::testing::SimulatedPort;

using vantrel::testing::SimulatedPort;

// Value classes a setting is seeded with, by the kind of value it holds.
const double kNumberClasses[] = {
    2.5,          // typical
    1.234567,     // the most digits the ten characters carry
    -2.751717,    // negative
    0.000123,     // tiny
    99999.99,     // large
    -99999.99,    // large and negative: the decimals do not all fit
    1234.56789,   // more digits than are carried
    0.123456789,  // more digits than are carried
};
const char* const kTextClasses[] = {"Tank 7", "Kessel \xC4\xD6 \xE9t\xE9"};

// Rows that fail until mends made on other branches are merged: the path
// ("file", "set" or "dialog"), model, variant, field and value class.
struct KnownFailure {
    std::string_view path;
    std::string_view model;
    std::string_view variant;
    std::string_view field;
    std::string_view value;
};
inline const std::vector<KnownFailure> kMendedElsewhere = {};

// Settings a dialog sets itself whatever the instrument held: the Cedar's
// dialog keeps the display unit as the rate factor and always sends a units
// code of 0; the Eskar sensor's Send always leaves a pulse width setting of 1
// and gallons as the pulse unit (it warns on opening when the sensor holds
// others). The command line and settings files still keep them.
struct DialogOwnedSetting {
    std::string_view model;
    std::string_view variant;  // empty for every variant
    std::string_view field;
};
inline constexpr DialogOwnedSetting kDialogOwned[] = {
    {"Cedar", "", "UnitsCode"},
    {"Eskar", "sensor", "PulseWidth"},
    {"Eskar", "sensor", "PulseUnitsCode"},
};

inline std::string Printable(std::string_view bytes) {
    std::string out;
    for (const unsigned char c : bytes) {
        if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c >= 0x7F) {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

struct Output {
    std::ostringstream out;
    std::ostringstream err;
};

// One model's variant on its simulator.
struct Row {
    const ModelBinding& binding;
    const ModelVariant& variant;
    std::unique_ptr<SimulatedPort> rig;

    Row(const ModelBinding& b, const ModelVariant& v) : binding(b), variant(v) { Fresh(); }
    void Fresh() {
        rig = std::make_unique<SimulatedPort>(binding.model, MakeSimulator(binding, variant));
        // No window waits on these reads: wait a whole request per turn, with
        // the same bytes at the same virtual times as the 5 ms slices.
        rig->port.SetPumpSlice(CSerialPort::kRequestTimeout);
    }
    std::string Name() const {
        return std::string(InfoOf(binding.model).name) + "/" + std::string(variant.cliName);
    }
    std::unique_ptr<SettingsRecord> Read() {
        auto record = binding.settings(variant);
        for (int attempt = 0; attempt < 2; ++attempt)
            if (record->ReadAll(rig->Context()) == 0) return record;
        return nullptr;
    }
    // Puts `value` into the simulator's field through the driver's write,
    // the dialog's checks aside.
    bool Seed(std::size_t field, const FieldValue& value) {
        auto record = Read();
        if (!record) return false;
        record->Set(field, value);
        return record->WriteParameters(rig->Context()) == 0;
    }
};

// Each setting whose wire form differs between what was held and what is
// held now: "Field: held X (goes out as ...), now Y (...)".
inline std::vector<std::string> Drift(const SettingsRecord& held, const SettingsRecord& now) {
    std::vector<std::string> drift;
    const auto fields = held.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].IsSetting()) continue;
        const std::string before = fields[i].codec->command(fields[i].settingKey, held.Get(i));
        const std::string after = fields[i].codec->command(fields[i].settingKey, now.Get(i));
        if (before == after) continue;
        drift.push_back(std::string(fields[i].name) + ": held " + FieldValueText(held.Get(i)) +
                        " (" + Printable(before) + "), now " + FieldValueText(now.Get(i)) + " (" +
                        Printable(after) + ")");
    }
    return drift;
}

inline std::vector<FieldValue> ClassesOf(const FieldValue& held) {
    std::vector<FieldValue> values;
    if (std::holds_alternative<double>(held))
        for (const double v : kNumberClasses) values.emplace_back(v);
    if (std::holds_alternative<std::string>(held))
        for (const char* t : kTextClasses) values.emplace_back(std::string(t));
    return values;
}

inline bool KnownToFail(std::string_view path, const Row& row, std::string_view field,
                        const FieldValue& value) {
    for (const auto& k : kMendedElsewhere)
        if (k.path == path && k.model == InfoOf(row.binding.model).name &&
            k.variant == row.variant.cliName && k.field == field &&
            k.value == FieldValueText(value))
            return true;
    return false;
}

// Every model and variant that has settings and a simulator.
template <class Body>
void ForEveryRow(Body body) {
    int rows = 0;
    for (const ModelBinding& binding : ModelBindings()) {
        if (!binding.settings) continue;
        for (const ModelVariant& variant : binding.variants) {
            if (!MakeSimulator(binding, variant)) {
                ADD_FAILURE() << InfoOf(binding.model).name << "/" << variant.cliName
                              << " has settings but no simulator to prove them on";
                continue;
            }
            Row row(binding, variant);
            auto first = row.Read();
            if (!first) {
                ADD_FAILURE() << row.Name() << ": the simulator does not answer a read";
                continue;
            }
            const auto fields = first->Fields();
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (!fields[i].IsSetting()) continue;
                for (const FieldValue& value : ClassesOf(first->Get(i))) {
                    row.Fresh();
                    if (!row.Seed(i, value)) {
                        ADD_FAILURE() << row.Name() << " " << fields[i].name << "="
                                      << FieldValueText(value) << ": the seeding write failed";
                        continue;
                    }
                    ++rows;
                    body(row, i, fields[i].name, value);
                }
            }
        }
    }
    EXPECT_GT(rows, 0);
}

// What a failure names: model, variant, field, value, what went wrong and
// what was sent.
inline std::string Where(const Row& row, std::string_view field, const FieldValue& value) {
    return row.Name() + " " + std::string(field) + "=" + Printable(FieldValueText(value));
}

// Fails the row unless kMendedElsewhere lists it.
inline void Report(std::string_view path, const Row& row, std::string_view field,
                   const FieldValue& value, const std::vector<std::string>& problems,
                   const std::string& sent) {
    if (problems.empty()) return;
    if (KnownToFail(path, row, field, value)) return;
    std::string text = std::string(path) + ": " + Where(row, field, value) + ":";
    for (const auto& p : problems) text += "\n  " + p;
    ADD_FAILURE() << text << "\n  sent: " << Printable(sent);
}

}  // namespace roundtrip
