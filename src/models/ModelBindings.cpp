// The table of model bindings.
#include <array>

#include "models/CedarFernBindings.h"
#include "models/DuneBindings.h"
#include "models/EskarBindings.h"
#include "models/FlowMonitorBindings.h"
#include "models/GroveBindings.h"
#include "models/ModelBinding.h"
#include "sim/InstrumentFactory.h"

namespace {

// Models in one form only.
constexpr std::array<ModelVariant, 1> kOneForm{{{"", 0}}};
// The Dune page's device types.
constexpr std::array<ModelVariant, 6> kDuneVariants{
    {{"plain", 'V'}, {"n2", 'N'}, {"lw", 'L'}, {"bn", 'B'}, {"mb", 'M'}, {"net", 'D'}}};

// The Grove names its variant itself; these pick the simulator, by the code
// of the identification it gives (0: none).
constexpr std::array<ModelVariant, 5> kGroveForms{
    {{"4", '4'}, {"0", '0'}, {"1", '1'}, {"2", '2'}, {"3", '3'}}};

// The Eskar page's device-type list: sensor, pulse receiver, frequency
// receiver.
// Only the sensor keeps totals.
constexpr std::array<ModelVariant, 3> kEskarKinds{
    {{"sensor", 'S'}, {"pulse", 'P', true}, {"freq", 'F', true}}};

constexpr std::array<ModelBinding, 8> kBindings{{
    {Model::Alder, kOneForm, &PollAlder, &AlderSettingsRecord, nullptr, {}},
    {Model::Birch, kOneForm, &PollBirch, &BirchSettingsRecord, nullptr, {}},
    {Model::Cedar, kOneForm, &PollCedar, &CedarSettingsRecord, nullptr, {.alarms = true}},
    {Model::Dune,
     kDuneVariants,
     &PollDune,
     &DuneSettingsRecord,
     &ClearDuneTotals,
     {.totals = true, .networkTools = true}},
    {Model::Eskar,
     kEskarKinds,
     &PollEskar,
     &EskarSettingsRecord,
     &ClearEskarTotals,
     {.totals = true}},
    {Model::Fern, kOneForm, &PollFern, &FernSettingsRecord, nullptr, {}},
    {Model::Grove,
     kGroveForms,
     &PollGrove,
     &GroveSettingsRecord,
     &ClearGroveTotals,
     {.totals = true}},
    {Model::GroveBattery,
     kOneForm,
     &PollGroveBattery,
     &GroveBatterySettingsRecord,
     &ClearGroveBatteryTotals,
     {.totals = true}},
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

bool HasTotals(const ModelBinding& binding, const ModelVariant& variant) {
    return binding.clearTotals != nullptr && !variant.withoutTotals;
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
