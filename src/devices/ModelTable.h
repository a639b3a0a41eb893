#pragma once
// The one table of instrument models: index (the stored LastDevice), Device
// menu command, page, line speed and poll period. Everything that differs by
// model is looked up here instead of switching in many places.
#include <array>
#include <optional>
#include <string_view>

enum class Model { Alder, Birch, Cedar, Dune, Eskar, Fern, Grove, GroveBattery };

struct ModelInfo {
    Model model;
    int index;                 // LastDevice value
    int command;               // Device menu command number
    std::string_view name;     // menu text
    int page;                  // page resource number
    int baud;                  // line speed
    int pollPeriodMs;          // automatic poll period
    std::string_view cliName;  // name on the command line
};

inline constexpr std::array<ModelInfo, 8> kModels{{
    {Model::Alder, 0, 32785, "Alder", 128, 1200, 10000, "alder"},
    {Model::Birch, 1, 32789, "Birch", 154, 1200, 10000, "birch"},
    {Model::Cedar, 2, 32773, "Cedar", 155, 4800, 10000, "cedar"},
    {Model::Dune, 3, 32786, "Dune", 4, 9600, 5000, "dune"},
    {Model::Eskar, 4, 32801, "Eskar", 176, 9600, 10000, "eskar"},
    {Model::Fern, 5, 32797, "Fern", 162, 1200, 10000, "fern"},
    {Model::Grove, 6, 32787, "Grove", 166, 4800, 10000, "grove"},
    {Model::GroveBattery, 7, 32800, "Grove Battery", 165, 300, 30000, "grovebattery"},
}};

// The table is indexed by the enum and by the stored LastDevice value alike.
constexpr bool ModelTableInOrder() {
    for (std::size_t i = 0; i < kModels.size(); ++i)
        if (static_cast<std::size_t>(kModels[i].model) != i ||
            static_cast<std::size_t>(kModels[i].index) != i)
            return false;
    return true;
}
static_assert(ModelTableInOrder(), "model table rows in the order of Model and LastDevice");

inline const ModelInfo& InfoOf(Model m) {
    return kModels[static_cast<std::size_t>(m)];
}

// Any index outside the table means the Alder.
inline const ModelInfo& InfoByIndex(int index) {
    return (index >= 1 && static_cast<std::size_t>(index) < kModels.size())
               ? kModels[static_cast<std::size_t>(index)]
               : kModels[0];
}

inline std::optional<Model> ModelByCommand(int command) {
    for (const auto& m : kModels)
        if (m.command == command) return m.model;
    return std::nullopt;
}

inline std::optional<Model> ModelByCliName(std::string_view name) {
    for (const auto& m : kModels)
        if (m.cliName == name) return m.model;
    return std::nullopt;
}
