/*
 * Runs the dialogs behind the energy meter page's N2, MS/TP and Modbus links, each inside the
 * window's RunHoldingBusy. So each is refused while the line is busy, and deferred requests run
 * once it closes. The N2 target address lives in the window and is also shown in the page's
 * "N2Address" element.
 */
#include "app/DuneNetworkActions.h"

#include <QDialog>

#include "app/CVantrelDlg.h"
#include "app/pages/CPageView.h"
#include "dialogs/CAdvancedN2SettingsDlg.h"
#include "dialogs/CNetworkPortDlg.h"
#include "dialogs/CSetN2AddressDlg.h"
#include "models/DuneBindings.h"

namespace {

// The window's target and the page's shown address change together, so the page never names an
// address the polls no longer use.
void SetTargetN2Address(CVantrelDlg& window, std::uint8_t address) {
    window.SetN2TargetAddress(address);
    window.Page().SetElementMarkup(QStringLiteral("N2Address"),
                                   QString::fromStdString(N2AddressMarkup(address)));
}

template <class Dialog>
void RunPortDialog(CVantrelDlg& window) {
    window.RunHoldingBusy([&window] {
        Dialog dialog(window, window.Widget());
        dialog.exec();
    });
}

}  // namespace

void RunChangeN2Address(CVantrelDlg& window) {
    window.RunHoldingBusy([&window] {
        CSetN2AddressDlg dialog(window.N2TargetAddress(), window.Widget());
        if (dialog.exec() == QDialog::Accepted) SetTargetN2Address(window, dialog.Address());
    });
}

void RunN2AdvancedSettings(CVantrelDlg& window) {
    window.RunHoldingBusy([&window] {
        const std::uint8_t current =
            window.CurrentVariant().can.n2Address ? window.N2TargetAddress() : 0;
        CAdvancedN2SettingsDlg dialog(window, current, window.Widget());
        dialog.exec();
        // An instrument that took a new address is reached there from now
        // on, even when the dialog was not left with Exit.
        if (dialog.EndedWithExit() || dialog.AssignedAny())
            SetTargetN2Address(window, dialog.CurrentAddress());
    });
}

void RunConfigureMstp(CVantrelDlg& window) {
    RunPortDialog<CConfigureMSTPDlg>(window);
}

void RunConfigureModbus(CVantrelDlg& window) {
    RunPortDialog<CConfigureModBusDlg>(window);
}
