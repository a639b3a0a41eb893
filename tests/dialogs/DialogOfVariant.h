/*
 * Picks the parameter dialog the window would open for a model binding and variant, built on the
 * given main window link with fixed "Idle" and "Online" texts. The choice goes by binding.model
 * first. For Dune and Eskar, the variant's letter then picks among dialog classes, and any letter
 * not tested falls to that model's plain dialog. The caller owns the result. A Model value no case
 * names yields nullptr, which the round-trip test reports as a row with no dialog in its table.
 */
#pragma once
// The parameter dialog the window opens for a model's variant, for the
// properties that run every dialog over the binding tables.
#include <QString>
#include <memory>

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
#include "models/ModelBinding.h"
#include "rules/DuneSettings.h"

namespace roundtrip {

// The dialog the window opens for the variant.
inline std::unique_ptr<CParameterDialogBase> DialogOf(MainWindowLink& main,
                                                      const ModelBinding& binding,
                                                      const ModelVariant& variant) {
    // The same two texts go to every constructor below, so each dialog starts from one fixed pair.
    const QString idle = QStringLiteral("Idle");
    const QString online = QStringLiteral("Online");
    switch (binding.model) {
        case Model::Alder:
            return std::make_unique<CConfigAlderDlg>(main, idle, online);
        case Model::Birch:
            return std::make_unique<CConfigBirchDlg>(main, idle, online);
        case Model::Cedar:
            return std::make_unique<CConfigCedarDlg>(main, idle, online);
        case Model::Dune:
            // Letter 'D' gets the BN/MB dialog, which takes no variant kind; every other Dune
            // letter is turned into a kind by DuneVariantOfLetter.
            if (variant.letter == 'D')
                return std::make_unique<CConfigDuneNetDlg>(main, idle, online);
            return std::make_unique<CConfigDuneDlg>(main, DuneVariantOfLetter(variant.letter), idle,
                                                    online);
        case Model::Eskar:
            // 'F' and 'P' each have their own receiver dialog; every other Eskar letter opens the
            // wireless dialog.
            if (variant.letter == 'F')
                return std::make_unique<CConfigWReceiverFreqDlg>(main, idle, online);
            if (variant.letter == 'P')
                return std::make_unique<CConfigWReceiverDlg>(main, idle, online);
            return std::make_unique<CConfigWirelessDlg>(main, idle, online);
        case Model::Fern:
            return std::make_unique<CConfigFernDlg>(main, idle, online);
        case Model::Grove:
            return std::make_unique<CConfigGroveDlg>(main, idle, online);
        case Model::GroveBattery:
            return std::make_unique<CConfigGroveBatteryDlg>(main, idle, online);
    }
    // Reached only when binding.model matches no case above.
    return nullptr;
}

}  // namespace roundtrip
