#pragma once
// One binding per model, in one table, and one row per variant of it. The
// model gives its poll, its clear and its own guide; each variant row gives
// what that form of the instrument is: its command-line name, its letter on
// the page, its settings record, its guide and what it can do. Its
// simulators come from the simulators' own table by (model, letter, port
// role), and its dialog from the window's row beside it; one test holds
// those tables and the pages to these rows. The command line, the demo mode
// and the main window ask the current variant's row; nothing else tests a
// variant's letter or a model's name.
// Adding a model is its driver pair, its simulator, its dialog, one line here
// and one in the window's table, and its tests.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "devices/DriverContext.h"
#include "devices/ModelTable.h"
#include "models/PollOutcome.h"
#include "models/SettingsRecord.h"
#include "sim/InstrumentFactory.h"

struct ModelVariant;

// The protocol on a variant's network port.
enum class NetworkPort : std::uint8_t {
    None,
    Mstp,    // BACnet MS/TP (mstp-readback)
    Modbus,  // Modbus RTU or ASCII (modbus-readback); simulated per framing
};

// What one form of an instrument can do beyond its model's poll.
struct VariantCapabilities {
    // Keeps totals that Clear Totals clears, when its model clears any (the
    // Eskar's receivers keep none).
    bool totals = true;
    // Answers at the N2 address the window keeps (Change N2 Address).
    bool n2Address = false;
    NetworkPort networkPort = NetworkPort::None;
    // The network port's address, bit rate (and Modbus framing) are set with
    // the meter's own commands on the service port (port-settings).
    bool portSetup = false;
    // Two temperature probes with corrections, and Zero Temp. Diff.
    bool temperatureZeroing = false;
};

struct ModelVariant {
    std::string_view cliName;  // --variant; "" for a model's only form
    char letter;               // the page's ProtocolSelect letter; 0 for none
    // A fresh settings record of this variant; null for none.
    std::unique_ptr<SettingsRecord> (*settings)(const ModelVariant& variant) = nullptr;
    // Its own user guide (a file of AllUserGuides); null for its model's.
    const char* guide = nullptr;
    VariantCapabilities can = {};
};

struct ModelCapabilities {
    bool alarms = false;        // Alarm Status
    bool networkTools = false;  // N2, MS/TP and Modbus tools on the page
};

struct ModelBinding {
    Model model;
    std::span<const ModelVariant> variants;  // the first is the default
    // One poll as the main window runs it (two read attempts); null while
    // the model's driver is not built.
    PollOutcome (*poll)(const DriverContext& context, const ModelVariant& variant);
    // A fresh settings record of the variant, from the variant's row; null
    // for a model without settings.
    std::unique_ptr<SettingsRecord> (*settings)(const ModelVariant& variant);
    // Clears the totals; null for a model without totals.
    int (*clearTotals)(const DriverContext& context, const ModelVariant& variant);
    ModelCapabilities can;
    // The model's own user guide, for every variant without one of its own.
    const char* guide;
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
// The first variant whose row says yes to `test`; null when none does.
const ModelVariant* FirstVariantWith(const ModelBinding& binding,
                                     bool (*test)(const VariantCapabilities& can));
// The user guide a variant opens: its own, else its model's.
const char* GuideOf(const ModelBinding& binding, const ModelVariant& variant);

// The simulator of one port of the variant's instrument (demo mode,
// vantrel-sim, tests); null when there is none.
std::shared_ptr<vantrel::sim::Instrument> MakeSimulator(
    const ModelBinding& binding, const ModelVariant& variant,
    vantrel::sim::PortRole role = vantrel::sim::PortRole::Service);
