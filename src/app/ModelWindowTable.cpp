#include "app/ModelWindowTable.h"

#include <array>

#include "app/CVantrelDlg.h"
#include "app/DuneNetworkActions.h"
#include "app/MenuCommands.h"
#include "ui/MainWindowLink.h"
#include "dialogs/CAlarmCedarDlg.h"
#include "dialogs/CConfigAlderDlg.h"
#include "dialogs/CConfigBirchDlg.h"
#include "dialogs/CConfigCedarDlg.h"
#include "dialogs/CConfigFernDlg.h"
#include "dialogs/CConfigDuneDlg.h"
#include "dialogs/CConfigDuneNetDlg.h"
#include "dialogs/CConfigGroveBatteryDlg.h"
#include "dialogs/CConfigGroveDlg.h"
#include "dialogs/CConfigWReceiverDlg.h"
#include "dialogs/CConfigWReceiverFreqDlg.h"
#include "dialogs/CConfigWirelessDlg.h"
#include "dialogs/CDuneMBModBusRxDlg.h"
#include "dialogs/CDuneBNMstpRxDlg.h"
#include "ui/Services.h"

namespace {

template <class Dialog>
void RunModal(MainWindowLink& main, const ModelVariant&, const QString& status0,
              const QString& status1) {
    Dialog dialog(main, status0, status1, main.Widget());
    dialog.exec();
}

// The networked BN/MB meter has a dialog of its own; the Dune's serves every
// other device type.
void RunDune(MainWindowLink& main, const ModelVariant& variant, const QString& status0,
             const QString& status1) {
    if (main.IsDeviceProtocol('D')) {
        CConfigDuneNetDlg dialog(main, status0, status1, main.Widget());
        dialog.exec();
        return;
    }
    CConfigDuneDlg dialog(main, DuneVariantOfLetter(variant.letter), status0, status1,
                          main.Widget());
    dialog.exec();
}

// The network dialogs hold the busy flag, so that no automatic poll runs
// into their exchanges.
void RunDuneMstpReadback(CVantrelDlg& window) {
    window.RunHoldingBusy([&window] {
        CDuneBNMstpRxDlg dialog(window, window.Widget());
        dialog.exec();
    });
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

// The Modbus readback from the page's link: no reference, so only the
// replies are judged. It holds the busy flag, which keeps the automatic poll
// off the line while the window is open.
void RunModbusReadBack(CVantrelDlg& window) {
    window.RunHoldingBusy([&window] {
        window.RunOnDemoPort("network", [&window] {
            CDuneMBModBusRxDlg dialog(window, window.Widget());
            dialog.exec();
        });
    });
}
// The energy meter page's network links.
constexpr PageAction kDuneActions[] = {
    {"ButtonChangeN2Address", 0, &RunChangeN2Address},
    {"ButtonN2AdvancedSettings", 0, &RunN2AdvancedSettings},
    {"ButtonConfigureMSTP", 0, &RunConfigureMstp},
    {"ButtonConfigureModBus", 0, &RunConfigureModbus},
    {"ButtonReadBackMSTP", 0, &RunDuneMstpReadback},
    {"ButtonReadBackModBus", 0, &RunModbusReadBack},
};

// The Eskar's dialog follows the page's device-type list; a page without
// the list gets no dialog.
void RunEskarParameters(MainWindowLink& main, const ModelVariant& variant, const QString& status0,
                        const QString& status1) {
    if (!main.IsDeviceProtocol('S') && !main.IsDeviceProtocol('P') && !main.IsDeviceProtocol('F')) {
        Messages().Show(main.Widget(), QStringLiteral("Invalid Device Selected"),
                        QStringLiteral("Invalid Selection"), MsgButtons::Ok, MsgIcon::None);
        return;
    }
    main.SetStatusText(0, QStringLiteral("Adjusting Parameters."));
    if (variant.letter == 'F')
        RunModal<CConfigWReceiverFreqDlg>(main, variant, status0, status1);
    else if (variant.letter == 'P')
        RunModal<CConfigWReceiverDlg>(main, variant, status0, status1);
    else
        RunModal<CConfigWirelessDlg>(main, variant, status0, status1);
}

constexpr std::array<ModelWindowEntry, 8> kEntries{{
    {Model::Alder, &RunModal<CConfigAlderDlg>, {}},
    {Model::Birch, &RunModal<CConfigBirchDlg>, {}},
    {Model::Cedar, &RunModal<CConfigCedarDlg>, kCedarActions},
    {Model::Dune, &RunDune, kDuneActions},
    {Model::Eskar, &RunEskarParameters, {}},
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
