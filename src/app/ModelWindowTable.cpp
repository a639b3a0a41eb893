#include "app/ModelWindowTable.h"

#include <array>

#include "app/CVantrelDlg.h"
#include "app/MenuCommands.h"
#include "ui/MainWindowLink.h"
#include "dialogs/CAlarmCedarDlg.h"
#include "dialogs/CConfigAlderDlg.h"
#include "dialogs/CConfigBirchDlg.h"
#include "dialogs/CConfigCedarDlg.h"
#include "dialogs/CConfigFernDlg.h"
#include "dialogs/CConfigDuneDlg.h"
#include "dialogs/CConfigGroveBatteryDlg.h"
#include "dialogs/CConfigGroveDlg.h"

namespace {

template <class Dialog>
void RunModal(MainWindowLink& main, const ModelVariant&, const QString& status0,
              const QString& status1) {
    Dialog dialog(main, status0, status1, main.Widget());
    dialog.exec();
}

// The Dune's dialog serves every device type but the networked BN/MB meter,
// whose own dialog is not here yet: for it nothing opens, rather than a
// dialog that would write another meter's commands.
void RunDune(MainWindowLink& main, const ModelVariant& variant, const QString& status0,
             const QString& status1) {
    if (main.IsDeviceProtocol('D')) return;
    CConfigDuneDlg dialog(main, DuneVariantOfLetter(variant.letter), status0, status1,
                          main.Widget());
    dialog.exec();
}

void RunCedarAlarmStatus(CVantrelDlg& window) {
    window.RunHoldingBusy([&window] {
        CAlarmCedarDlg dialog(window, window.Widget());
        dialog.exec();
    });
}
constexpr PageAction kCedarActions[] = {
    {"ButtonAlarms", kCmdAlarmStatus, &RunCedarAlarmStatus},
};

constexpr std::array<ModelWindowEntry, 8> kEntries{{
    {Model::Alder, &RunModal<CConfigAlderDlg>, {}},
    {Model::Birch, &RunModal<CConfigBirchDlg>, {}},
    {Model::Cedar, &RunModal<CConfigCedarDlg>, kCedarActions},
    {Model::Dune, &RunDune, {}},
    {Model::Eskar, nullptr, {}},
    {Model::Fern, &RunModal<CConfigFernDlg>, {}},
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
