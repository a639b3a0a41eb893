/*
 * Builds a model binding's settings record for one variant, picked by page letter or, for Dune, by
 * variant kind.
 */
#include "dialogs/BindingSettings.h"

#include "models/ModelBinding.h"
#include "rules/DuneSettings.h"

std::unique_ptr<SettingsRecord> BindingSettings(Model model, char letter) {
    const ModelBinding& binding = BindingOf(model);
    return binding.settings(VariantByLetter(binding, letter));
}

std::unique_ptr<SettingsRecord> DuneBindingSettings(DuneVariantKind kind) {
    const ModelBinding& binding = BindingOf(Model::Dune);
    for (const ModelVariant& variant : binding.variants)
        if (DuneVariantOfLetter(variant.letter) == kind) return binding.settings(variant);
    // No variant matches the kind, so the first variant's record is returned.
    return binding.settings(binding.variants.front());
}
