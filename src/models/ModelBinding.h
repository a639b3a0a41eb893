#pragma once
// One binding per model, in one table: its variants, its poll, its settings
// and its clear; its simulators come from the simulators' own table by
// (model, variant). The command line, the demo mode and
// the main window look a model up here; nothing else switches on the model.
// Adding a model is its driver pair, its simulator, its dialog, one line here
// and one in the window's table, and its tests.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "devices/DriverContext.h"
#include "devices/ModelTable.h"
#include "models/PollOutcome.h"
#include "models/SettingsRecord.h"

namespace vantrel::sim {
class Instrument;
}

struct ModelVariant {
    std::string_view cliName;  // --variant; "" for a model's only form
    char letter;               // the page's ProtocolSelect letter; 0 for none
    // A form that keeps no totals of a model that has them (the Eskar's
    // receivers).
    bool withoutTotals = false;
};

struct ModelCapabilities {
    bool totals = false;        // Clear Totals
    bool alarms = false;        // Alarm Status
    bool networkTools = false;  // N2, MS/TP and Modbus tools
};

struct ModelBinding {
    Model model;
    std::span<const ModelVariant> variants;  // the first is the default
    // One poll as the main window runs it (two read attempts); null while
    // the model's driver is not built.
    PollOutcome (*poll)(const DriverContext& context, const ModelVariant& variant);
    // A fresh settings record of the variant; null for none.
    std::unique_ptr<SettingsRecord> (*settings)(const ModelVariant& variant);
    // Clears the totals; null for a model without totals.
    int (*clearTotals)(const DriverContext& context, const ModelVariant& variant);
    ModelCapabilities can;
};

std::span<const ModelBinding> ModelBindings();
const ModelBinding& BindingOf(Model model);

// The variant named `cliName` ("" for the default); null when the model has
// no such variant.
const ModelVariant* VariantByName(const ModelBinding& binding, std::string_view cliName);
// The variant the page's ProtocolSelect letter names; the default for a
// letter that names none.
const ModelVariant& VariantByLetter(const ModelBinding& binding, char letter);
// Whether the variant keeps totals that Clear Totals clears.
bool HasTotals(const ModelBinding& binding, const ModelVariant& variant);
// Every variant's name, "a|b|c"; empty for a model with one form.
std::string VariantNames(const ModelBinding& binding);

// The variant's simulator (demo mode, vantrel-sim, tests); null when the
// model has none yet.
std::shared_ptr<vantrel::sim::Instrument> MakeSimulator(const ModelBinding& binding,
                                                        const ModelVariant& variant);
