// The table of model bindings.
#include <array>

#include "models/FlowMonitorBindings.h"
#include "models/ModelBinding.h"
#include "sim/models/AlderSimulator.h"
#include "sim/models/BirchSimulator.h"

namespace {

template <class Simulator>
std::shared_ptr<vantrel::sim::Instrument> Make() {
    return std::make_shared<Simulator>();
}

// Models in one form only, with the variant everything defaults to.
constexpr std::array<ModelVariant, 1> kAlderVariants{
    {{"", 0, &Make<vantrel::sim::AlderSimulator>}}};
constexpr std::array<ModelVariant, 1> kBirchVariants{
    {{"", 0, &Make<vantrel::sim::BirchSimulator>}}};
// Models whose drivers and simulators are still to come.
constexpr std::array<ModelVariant, 1> kNotYetBuilt{{{"", 0, nullptr}}};

constexpr std::array<ModelBinding, 8> kBindings{{
    {Model::Alder, kAlderVariants, &PollAlder, &AlderSettingsRecord, nullptr, {}},
    {Model::Birch, kBirchVariants, &PollBirch, &BirchSettingsRecord, nullptr, {}},
    {Model::Cedar, kNotYetBuilt, nullptr, nullptr, nullptr, {.alarms = true}},
    {Model::Dune, kNotYetBuilt, nullptr, nullptr, nullptr, {.totals = true, .networkTools = true}},
    {Model::Eskar, kNotYetBuilt, nullptr, nullptr, nullptr, {.totals = true}},
    {Model::Fern, kNotYetBuilt, nullptr, nullptr, nullptr, {}},
    {Model::Grove, kNotYetBuilt, nullptr, nullptr, nullptr, {.totals = true}},
    {Model::GroveBattery, kNotYetBuilt, nullptr, nullptr, nullptr, {.totals = true}},
}};

constexpr bool InModelOrder() {
    if (kBindings.size() != kModels.size()) return false;
    for (std::size_t i = 0; i < kBindings.size(); ++i)
        if (kBindings[i].model != kModels[i].model) return false;
    return true;
}
static_assert(InModelOrder(), "one binding per model, in the order of the model table");

}  // namespace

std::span<const ModelBinding> ModelBindings() {
    return kBindings;
}

const ModelBinding& BindingOf(Model model) {
    return kBindings[static_cast<std::size_t>(model)];
}

const ModelVariant* VariantByName(const ModelBinding& binding, std::string_view cliName) {
    if (cliName.empty()) return &binding.variants.front();
    for (const auto& variant : binding.variants)
        if (!variant.cliName.empty() && variant.cliName == cliName) return &variant;
    return nullptr;
}

const ModelVariant& VariantByLetter(const ModelBinding& binding, char letter) {
    for (const auto& variant : binding.variants)
        if (letter != 0 && variant.letter == letter) return variant;
    return binding.variants.front();
}

std::string VariantNames(const ModelBinding& binding) {
    std::string names;
    for (const auto& variant : binding.variants) {
        if (variant.cliName.empty()) continue;
        if (!names.empty()) names += '|';
        names += variant.cliName;
    }
    return names;
}
