// The table of model bindings.
#include <array>

#include "models/CedarFernBindings.h"
#include "models/EskarBindings.h"
#include "models/FlowMonitorBindings.h"
#include "models/ModelBinding.h"
#include "sim/InstrumentFactory.h"

namespace {

// Models in one form only.
constexpr std::array<ModelVariant, 1> kOneForm{{{"", 0}}};

// The Eskar page's device-type list: sensor, pulse receiver, frequency
// receiver.
constexpr std::array<ModelVariant, 3> kEskarKinds{{{"sensor", 'S'}, {"pulse", 'P'}, {"freq", 'F'}}};

constexpr std::array<ModelBinding, 8> kBindings{{
    {Model::Alder, kOneForm, &PollAlder, &AlderSettingsRecord, nullptr, {}},
    {Model::Birch, kOneForm, &PollBirch, &BirchSettingsRecord, nullptr, {}},
    {Model::Cedar, kOneForm, &PollCedar, &CedarSettingsRecord, nullptr, {.alarms = true}},
    {Model::Dune, kOneForm, nullptr, nullptr, nullptr, {.totals = true, .networkTools = true}},
    {Model::Eskar,
     kEskarKinds,
     &PollEskar,
     &EskarSettingsRecord,
     &ClearEskarTotals,
     {.totals = true}},
    {Model::Fern, kOneForm, &PollFern, &FernSettingsRecord, nullptr, {}},
    {Model::Grove, kOneForm, nullptr, nullptr, nullptr, {.totals = true}},
    {Model::GroveBattery, kOneForm, nullptr, nullptr, nullptr, {.totals = true}},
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

std::shared_ptr<vantrel::sim::Instrument> MakeSimulator(const ModelBinding& binding,
                                                        const ModelVariant& variant) {
    const std::string_view letter =
        variant.letter ? std::string_view(&variant.letter, 1) : std::string_view();
    return vantrel::sim::MakeInstrument(binding.model, letter);
}
