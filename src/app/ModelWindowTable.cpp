#include "app/ModelWindowTable.h"

#include <array>

#include "app/MainWindowLink.h"
#include "dialogs/CConfigAlderDlg.h"
#include "dialogs/CConfigBirchDlg.h"
#include "dialogs/CConfigGroveBatteryDlg.h"
#include "dialogs/CConfigGroveDlg.h"

namespace {

template <class Dialog>
void RunModal(MainWindowLink& main, const ModelVariant&, const QString& status0,
              const QString& status1) {
    Dialog dialog(main, status0, status1, main.Widget());
    dialog.exec();
}

constexpr std::array<ModelWindowEntry, 8> kEntries{{
    {Model::Alder, &RunModal<CConfigAlderDlg>, {}},
    {Model::Birch, &RunModal<CConfigBirchDlg>, {}},
    {Model::Cedar, nullptr, {}},
    {Model::Dune, nullptr, {}},
    {Model::Eskar, nullptr, {}},
    {Model::Fern, nullptr, {}},
    {Model::Grove, &RunModal<CConfigGroveDlg>, {}},
    {Model::GroveBattery, &RunModal<CConfigGroveBatteryDlg>, {}},
}};

constexpr bool InModelOrder() {
    for (std::size_t i = 0; i < kEntries.size(); ++i)
        if (kEntries[i].model != kModels[i].model) return false;
    return kEntries.size() == kModels.size();
}
static_assert(InModelOrder(), "one window entry per model, in the order of the model table");

}  // namespace

const ModelWindowEntry& WindowEntryOf(Model model) {
    return kEntries[static_cast<std::size_t>(model)];
}
