#include "app/ModelWindowTable.h"

#include <array>

#include "app/CVantrelDlg.h"
#include "app/DuneNetworkActions.h"
#include "app/MenuCommands.h"
#include "dialogs/CAlarmCedarDlg.h"
#include "dialogs/CConfigAlderDlg.h"
#include "dialogs/CConfigBirchDlg.h"
#include "dialogs/CConfigCedarDlg.h"
#include "dialogs/CConfigDuneDlg.h"
#include "dialogs/CConfigDuneNetDlg.h"
#include "dialogs/CConfigFernDlg.h"
#include "dialogs/CConfigGroveBatteryDlg.h"
#include "dialogs/CConfigGroveDlg.h"
#include "dialogs/CConfigWReceiverDlg.h"
#include "dialogs/CConfigWReceiverFreqDlg.h"
#include "dialogs/CConfigWirelessDlg.h"
#include "dialogs/CDuneBNMstpRxDlg.h"
#include "dialogs/CDuneMBModBusRxDlg.h"
#include "ui/MainWindowLink.h"
#include "ui/Services.h"

namespace {

template <class Dialog>
void RunModal(MainWindowLink& main, const ModelVariant&, const QString& status0,
              const QString& status1) {
    Dialog dialog(main, status0, status1, main.Widget());
    dialog.exec();
}

// The Dune's dialog for one device type; the networked BN/MB meter has a
// dialog of its own.
template <DuneVariantKind kind>
void RunDune(MainWindowLink& main, const ModelVariant&, const QString& status0,
             const QString& status1) {
    CConfigDuneDlg dialog(main, kind, status0, status1, main.Widget());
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

// The Eskar's dialogs say in pane 0 that they are open.
template <class Dialog>
void RunAdjusting(MainWindowLink& main, const ModelVariant& variant, const QString& status0,
                  const QString& status1) {
    main.SetStatusText(0, QStringLiteral("Adjusting Parameters."));
    RunModal<Dialog>(main, variant, status0, status1);
}

// The window rows, beside the variant rows of src/models/ModelBindings.cpp.
constexpr VariantWindowRow kAlderRows[] = {{0, &RunModal<CConfigAlderDlg>}};
constexpr VariantWindowRow kBirchRows[] = {{0, &RunModal<CConfigBirchDlg>}};
constexpr VariantWindowRow kCedarRows[] = {{0, &RunModal<CConfigCedarDlg>}};
constexpr VariantWindowRow kDuneRows[] = {
    {'V', &RunDune<DuneVariantKind::Plain>},    {'N', &RunDune<DuneVariantKind::N2>},
    {'L', &RunDune<DuneVariantKind::LonWorks>}, {'B', &RunDune<DuneVariantKind::Bacnet>},
    {'M', &RunDune<DuneVariantKind::Modbus>},   {'D', &RunModal<CConfigDuneNetDlg>},
};
constexpr VariantWindowRow kEskarRows[] = {
    {'S', &RunAdjusting<CConfigWirelessDlg>},
    {'P', &RunAdjusting<CConfigWReceiverDlg>},
    {'F', &RunAdjusting<CConfigWReceiverFreqDlg>},
};
constexpr VariantWindowRow kFernRows[] = {{0, &RunModal<CConfigFernDlg>}};
// The Grove's variants share its one dialog, which follows what the
// instrument says it is.
constexpr VariantWindowRow kGroveRows[] = {
    {'4', &RunModal<CConfigGroveDlg>}, {'0', &RunModal<CConfigGroveDlg>},
    {'1', &RunModal<CConfigGroveDlg>}, {'2', &RunModal<CConfigGroveDlg>},
    {'3', &RunModal<CConfigGroveDlg>},
};
constexpr VariantWindowRow kGroveBatteryRows[] = {{0, &RunModal<CConfigGroveBatteryDlg>}};

constexpr std::array<ModelWindowEntry, 8> kEntries{{
    {Model::Alder, kAlderRows, {}},
    {Model::Birch, kBirchRows, {}},
    {Model::Cedar, kCedarRows, kCedarActions},
    {Model::Dune, kDuneRows, kDuneActions},
    // The Eskar's dialog follows the page's device-type list; a page without
    // a choice gets no dialog.
    {Model::Eskar, kEskarRows, {}, true},
    {Model::Fern, kFernRows, {}},
    {Model::Grove, kGroveRows, {}},
    {Model::GroveBattery, kGroveBatteryRows, {}},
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

const VariantWindowRow& WindowRowOf(Model model, const ModelVariant& variant) {
    const ModelWindowEntry& entry = WindowEntryOf(model);
    const auto variants = BindingOf(model).variants;
    const auto index = static_cast<std::size_t>(&variant - variants.data());
    // The variant tables' test holds one window row beside each variant row.
    return entry.variants[index < variants.size() && index < entry.variants.size() ? index : 0];
}

void RunParameters(MainWindowLink& main, Model model, const ModelVariant* chosen,
                   const QString& status0, const QString& status1) {
    if (!chosen && WindowEntryOf(model).parametersNeedAChoice) {
        Messages().Show(main.Widget(), QStringLiteral("Invalid Device Selected"),
                        QStringLiteral("Invalid Selection"), MsgButtons::Ok, MsgIcon::None);
        return;
    }
    const ModelVariant& variant = chosen ? *chosen : BindingOf(model).variants.front();
    if (const auto run = WindowRowOf(model, variant).runParameters)
        run(main, variant, status0, status1);
}
