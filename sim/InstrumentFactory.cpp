/*
 * Keeps the one table of simulators and looks entries up in it. Each entry ties a model, a variant
 * letter and a port role to a function that makes a fresh instrument. Every lookup reads through
 * `current`, which a ScopedSimulatorTable points at a test's table and then restores.
 */
#include "sim/InstrumentFactory.h"

#include <algorithm>

#include "sim/models/AlderSimulator.h"
#include "sim/models/BirchSimulator.h"
#include "sim/models/CedarSimulator.h"
#include "sim/models/DuneBacnetSimulator.h"
#include "sim/models/DuneN2Simulator.h"
#include "sim/models/DuneNetSimulator.h"
#include "sim/models/DuneSimulator.h"
#include "sim/models/EskarSimulators.h"
#include "sim/models/FernSimulator.h"
#include "sim/models/GroveBatterySimulator.h"
#include "sim/models/GroveSimulator.h"
#include "sim/models/ModbusSlaveSimulator.h"

namespace vantrel::sim {
namespace {

// Each instantiation is a plain function with no captures, so it fits SimulatorEntry::make and
// lets the table stay constexpr.
template <class Simulator>
std::shared_ptr<Instrument> Make() {
    return std::make_shared<Simulator>();
}

template <DuneVariant variant>
std::shared_ptr<Instrument> MakeDune() {
    return std::make_shared<DuneSimulator>(variant);
}

template <ModbusSlaveFraming framing>
std::shared_ptr<Instrument> MakeModbusSlave() {
    return std::make_shared<ModbusSlaveSimulator>(framing);
}

// The Grove's variant is a plain int given to the constructor, not an enum as with the Dune.
template <int Variant>
std::shared_ptr<Instrument> MakeGrove() {
    return std::make_shared<GroveSimulator>(Variant);
}

// The flow monitors come in one form only; the Dune has one simulator per
// letter of its page's device-type list.
constexpr SimulatorEntry kSimulators[] = {
    {Model::Alder, "", Make<AlderSimulator>},
    {Model::Birch, "", Make<BirchSimulator>},
    {Model::Cedar, "", Make<CedarSimulator>},
    {Model::Eskar, "S", Make<EskarSensorSimulator>},
    {Model::Eskar, "P", Make<EskarReceiverSimulator>},
    {Model::Eskar, "F", Make<EskarFreqReceiverSimulator>},
    {Model::Fern, "", Make<FernSimulator>},
    {Model::Dune, "V", MakeDune<DuneVariant::Plain>},
    {Model::Dune, "L", MakeDune<DuneVariant::LonWorks>},
    {Model::Dune, "B", Make<DuneBacnetSimulator>},
    {Model::Dune, "M", MakeDune<DuneVariant::Modbus>},
    {Model::Dune, "N", Make<DuneN2Simulator>},
    {Model::Dune, "D", Make<DuneNetSimulator>},
    // The meters' Modbus network ports: a Modbus slave, in RTU (the
    // readback's first choice) or set to ASCII.
    {Model::Dune, "M", MakeModbusSlave<ModbusSlaveFraming::Rtu>, PortRole::Network},
    {Model::Dune, "M", MakeModbusSlave<ModbusSlaveFraming::Ascii>, PortRole::NetworkAscii},
    {Model::Dune, "D", MakeModbusSlave<ModbusSlaveFraming::Rtu>, PortRole::Network},
    {Model::Dune, "D", MakeModbusSlave<ModbusSlaveFraming::Ascii>, PortRole::NetworkAscii},
    // The Grove by the variant code its identification gives (0: none);
    // without a variant named (a page with no variant list), the one that
    // shows every element of the page.
    {Model::Grove, "", MakeGrove<4>},
    {Model::Grove, "0", MakeGrove<0>},
    {Model::Grove, "1", MakeGrove<1>},
    {Model::Grove, "2", MakeGrove<2>},
    {Model::Grove, "3", MakeGrove<3>},
    {Model::Grove, "4", MakeGrove<4>},
    {Model::GroveBattery, "", Make<GroveBatterySimulator>},
};

// Starts at the program's table; only ScopedSimulatorTable changes it.
std::span<const SimulatorEntry> current = kSimulators;

}  // namespace

std::span<const SimulatorEntry> Simulators() {
    return current;
}

std::optional<PortRole> PortRoleByName(std::string_view name) {
    if (name == "network") return PortRole::Network;
    if (name == "network-ascii") return PortRole::NetworkAscii;
    return std::nullopt;
}

std::shared_ptr<Instrument> MakeInstrument(Model model, std::string_view variant, PortRole role) {
    // The first exact match wins, on variant text and role alike. Dune "M" therefore returns the
    // Dune simulator for the service port but the Modbus slave for Network, and a variant of ""
    // never matches "V".
    for (const auto& entry : Simulators())
        if (entry.model == model && entry.variant == variant && entry.role == role)
            return entry.make();
    return nullptr;
}

std::shared_ptr<Instrument> MakeInstrument(std::string_view modelName, std::string_view variant) {
    // An unknown model name yields null, just like an unknown variant, and only the service port
    // is searched.
    const auto model = ModelByCliName(modelName);
    return model ? MakeInstrument(*model, variant) : nullptr;
}

bool HasSimulatedVariants(Model model) {
    // Only service-port rows with a letter count here. The Dune and the Grove have them, the Alder
    // does not, and network rows never count.
    return std::any_of(Simulators().begin(), Simulators().end(), [model](const auto& entry) {
        return entry.model == model && entry.role == PortRole::Service && !entry.variant.empty();
    });
}

std::vector<std::string> InstrumentModels() {
    std::vector<std::string> names;
    for (const auto& entry : Simulators()) {
        std::string name(InfoOf(entry.model).cliName);
        // Keeps names in order of first appearance without repeats, so the Dune shows up once
        // though it has ten rows.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

ScopedSimulatorTable::ScopedSimulatorTable(std::span<const SimulatorEntry> table)
    : previous_(current) {
    current = table;
}

ScopedSimulatorTable::~ScopedSimulatorTable() {
    current = previous_;
}

}  // namespace vantrel::sim
