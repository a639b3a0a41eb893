// The table of model bindings.
#include <array>

#include "models/CedarFernBindings.h"
#include "models/DuneBindings.h"
#include "models/EskarBindings.h"
#include "models/FlowMonitorBindings.h"
#include "models/GroveBindings.h"
#include "models/ModelBinding.h"

namespace {

using Can = VariantCapabilities;

// Models in one form only.
constexpr std::array<ModelVariant, 1> kAlderForm{{{"", 0, &AlderSettingsRecord}}};
constexpr std::array<ModelVariant, 1> kBirchForm{{{"", 0, &BirchSettingsRecord}}};
constexpr std::array<ModelVariant, 1> kCedarForm{{{"", 0, &CedarSettingsRecord}}};
constexpr std::array<ModelVariant, 1> kFernForm{{{"", 0, &FernSettingsRecord}}};
constexpr std::array<ModelVariant, 1> kGroveBatteryForm{{{"", 0, &GroveBatterySettingsRecord}}};

// The Dune page's device types, in the order of its list. The BN/MB network
// meter shares the BACnet meter's guide; its Modbus port is set up in its
// own dialog, not with the other meters' port commands.
constexpr std::array<ModelVariant, 6> kDuneVariants{{
    {"plain", 'V', &DuneSettingsRecord},
    {"n2", 'N', &DuneSettingsRecord, "DuneN2-Guide.pdf", Can{.n2Address = true}},
    {"lw", 'L', &DuneSettingsRecord, "DuneLW-Guide.pdf"},
    {"bn", 'B', &DuneSettingsRecord, "DuneBN-Guide.pdf",
     Can{.networkPort = NetworkPort::Mstp, .portSetup = true}},
    {"mb", 'M', &DuneSettingsRecord, "DuneMB-Guide.pdf",
     Can{.networkPort = NetworkPort::Modbus, .portSetup = true}},
    {"net", 'D', &DuneSettingsRecord, "DuneBN-Guide.pdf",
     Can{.networkPort = NetworkPort::Modbus, .temperatureZeroing = true}},
}};

// The Grove names its variant itself; these pick the simulator, by the code
// of the identification it gives (0: none).
constexpr std::array<ModelVariant, 5> kGroveForms{{
    {"4", '4', &GroveSettingsRecord},
    {"0", '0', &GroveSettingsRecord},
    {"1", '1', &GroveSettingsRecord},
    {"2", '2', &GroveSettingsRecord},
    {"3", '3', &GroveSettingsRecord},
}};

// The Eskar page's device-type list: sensor, pulse receiver, frequency
// receiver. Only the sensor keeps totals.
constexpr std::array<ModelVariant, 3> kEskarKinds{{
    {"sensor", 'S', &EskarSettingsRecord},
    {"pulse", 'P', &EskarSettingsRecord, nullptr, Can{.totals = false}},
    {"freq", 'F', &EskarSettingsRecord, nullptr, Can{.totals = false}},
}};

// The settings record of every model: its variant row's.
std::unique_ptr<SettingsRecord> VariantSettings(const ModelVariant& variant) {
    return variant.settings ? variant.settings(variant) : nullptr;
}

constexpr std::array<ModelBinding, 8> kBindings{{
    {Model::Alder, kAlderForm, &PollAlder, &VariantSettings, nullptr, {}, "Alder-Guide.pdf"},
    {Model::Birch, kBirchForm, &PollBirch, &VariantSettings, nullptr, {}, "Birch-Guide.pdf"},
    {Model::Cedar,
     kCedarForm,
     &PollCedar,
     &VariantSettings,
     nullptr,
     {.alarms = true},
     "Cedar-Guide.pdf"},
    {Model::Dune,
     kDuneVariants,
     &PollDune,
     &VariantSettings,
     &ClearDuneTotals,
     {.networkTools = true},
     "Dune-Guide.pdf"},
    {Model::Eskar,
     kEskarKinds,
     &PollEskar,
     &VariantSettings,
     &ClearEskarTotals,
     {},
     "Eskar-Guide.pdf"},
    {Model::Fern, kFernForm, &PollFern, &VariantSettings, nullptr, {}, "Fern-Guide.pdf"},
    {Model::Grove,
     kGroveForms,
     &PollGrove,
     &VariantSettings,
     &ClearGroveTotals,
     {},
     "Grove-Guide.pdf"},
    {Model::GroveBattery,
     kGroveBatteryForm,
     &PollGroveBattery,
     &VariantSettings,
     &ClearGroveBatteryTotals,
     {},
     "GroveBattery-Guide.pdf"},
}};

constexpr bool InModelOrder() {
    if (kBindings.size() != kModels.size()) return false;
    for (std::size_t i = 0; i < kBindings.size(); ++i)
        if (kBindings[i].model != kModels[i].model) return false;
    return true;
}
static_assert(InModelOrder(), "one binding per model, in the order of the model table");

// Within a model, each variant has its own name and letter. (That every row
// names its settings record is a test: a function's address is no constant
// to every compiler's sanitizer build.)
constexpr bool VariantsApart() {
    for (const ModelBinding& binding : kBindings) {
        if (binding.variants.empty()) return false;
        for (std::size_t i = 0; i < binding.variants.size(); ++i) {
            for (std::size_t j = i + 1; j < binding.variants.size(); ++j) {
                if (binding.variants[i].cliName == binding.variants[j].cliName) return false;
                if (binding.variants[i].letter == binding.variants[j].letter) return false;
            }
        }
    }
    return true;
}
static_assert(VariantsApart(), "each variant of a model has its own name and letter");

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
    return binding.clearTotals != nullptr && variant.can.totals;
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

const ModelVariant* FirstVariantWith(const ModelBinding& binding,
                                     bool (*test)(const VariantCapabilities& can)) {
    for (const auto& variant : binding.variants)
        if (test(variant.can)) return &variant;
    return nullptr;
}

const char* GuideOf(const ModelBinding& binding, const ModelVariant& variant) {
    return variant.guide ? variant.guide : binding.guide;
}

std::shared_ptr<vantrel::sim::Instrument> MakeSimulator(const ModelBinding& binding,
                                                        const ModelVariant& variant,
                                                        vantrel::sim::PortRole role) {
    const std::string_view letter =
        variant.letter ? std::string_view(&variant.letter, 1) : std::string_view();
    return vantrel::sim::MakeInstrument(binding.model, letter, role);
}
