#pragma once
// Simulated instruments per (model, variant, port), for vantrel-sim, the
// demo mode and tests. One explicit table lists every simulator there is; a
// model with variants has one entry per variant, named by the variant's
// letter on the model's page (V, N, L, B, M, D on the Dune's; S, P, F on the
// Eskar's), and a meter with a network port one more per framing of it.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devices/ModelTable.h"
#include "sim/Instrument.h"

namespace vantrel::sim {

// The port of the instrument a simulator stands behind.
enum class PortRole {
    Service,       // the port the main window and vantrel-cli talk to
    Network,       // an energy meter's Modbus network port, in RTU
    NetworkAscii,  // the same port set to ASCII
};

// The role as vantrel-sim's --port-role names it ("network",
// "network-ascii"); nullopt for a name it does not know. The service port
// has no name there.
std::optional<PortRole> PortRoleByName(std::string_view name);

struct SimulatorEntry {
    Model model;
    std::string_view variant;  // the page's letter; "" for a model without variants
    std::shared_ptr<Instrument> (*make)();
    PortRole role = PortRole::Service;
};

// The simulators in use: the program's own table, or a test's (below).
std::span<const SimulatorEntry> Simulators();

// Null for a model without a simulator or a variant or port it does not
// have; a variant named for a model without variants is a mistake, not
// ignored.
std::shared_ptr<Instrument> MakeInstrument(Model model, std::string_view variant = "",
                                           PortRole role = PortRole::Service);
// The same by the model's command-line name ("alder").
std::shared_ptr<Instrument> MakeInstrument(std::string_view modelName,
                                           std::string_view variant = "");
// True when the model's service-port simulators come per variant.
bool HasSimulatedVariants(Model model);
// The command-line names of the models that have a simulator.
std::vector<std::string> InstrumentModels();

// Puts a test's table in place of the program's until destroyed, so that the
// demo mode's switch of simulator per variant can be seen without a model
// that has variant simulators yet.
class ScopedSimulatorTable {
public:
    explicit ScopedSimulatorTable(std::span<const SimulatorEntry> table);
    ~ScopedSimulatorTable();
    ScopedSimulatorTable(const ScopedSimulatorTable&) = delete;
    ScopedSimulatorTable& operator=(const ScopedSimulatorTable&) = delete;

private:
    std::span<const SimulatorEntry> previous_;
};

}  // namespace vantrel::sim
