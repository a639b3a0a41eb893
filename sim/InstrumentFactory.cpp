#include "sim/InstrumentFactory.h"

#include <algorithm>

#include "sim/models/AlderSimulator.h"
#include "sim/models/BirchSimulator.h"
#include "sim/models/CedarSimulator.h"
#include "sim/models/EskarSimulators.h"
#include "sim/models/FernSimulator.h"

namespace vantrel::sim {
namespace {

template <class Simulator>
std::shared_ptr<Instrument> Make() {
    return std::make_shared<Simulator>();
}

// The flow monitors come in one form only.
constexpr SimulatorEntry kSimulators[] = {
    {Model::Alder, "", Make<AlderSimulator>},
    {Model::Birch, "", Make<BirchSimulator>},
    {Model::Cedar, "", Make<CedarSimulator>},
    {Model::Eskar, "S", Make<EskarSensorSimulator>},
    {Model::Eskar, "P", Make<EskarReceiverSimulator>},
    {Model::Eskar, "F", Make<EskarFreqReceiverSimulator>},
    {Model::Fern, "", Make<FernSimulator>},
};

std::span<const SimulatorEntry> current = kSimulators;

}  // namespace

std::span<const SimulatorEntry> Simulators() {
    return current;
}

std::shared_ptr<Instrument> MakeInstrument(Model model, std::string_view variant) {
    for (const auto& entry : Simulators())
        if (entry.model == model && entry.variant == variant) return entry.make();
    return nullptr;
}

std::shared_ptr<Instrument> MakeInstrument(std::string_view modelName, std::string_view variant) {
    const auto model = ModelByCliName(modelName);
    return model ? MakeInstrument(*model, variant) : nullptr;
}

bool HasSimulatedVariants(Model model) {
    return std::any_of(Simulators().begin(), Simulators().end(), [model](const auto& entry) {
        return entry.model == model && !entry.variant.empty();
    });
}

std::vector<std::string> InstrumentModels() {
    std::vector<std::string> names;
    for (const auto& entry : Simulators()) {
        std::string name(InfoOf(entry.model).cliName);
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
