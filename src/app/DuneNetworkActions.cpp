#include "app/DuneNetworkActions.h"

#include <QDialog>

#include "app/CVantrelDlg.h"
#include "app/pages/CPageView.h"
#include "dialogs/CAdvancedN2SettingsDlg.h"
#include "dialogs/CNetworkPortDlg.h"
#include "dialogs/CSetN2AddressDlg.h"
#include "models/DuneBindings.h"

namespace {

// The window's N2 target address, which the DuneN2 poll, Clear Totals and
// the parameter dialog hand to the driver.
std::uint8_t& TargetN2Address(CVantrelDlg& window) {
    return *window.MakeDriverContext().n2Address;
}

void SetTargetN2Address(CVantrelDlg& window, std::uint8_t address) {
    TargetN2Address(window) = address;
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
        CSetN2AddressDlg dialog(TargetN2Address(window), window.Widget());
        if (dialog.exec() == QDialog::Accepted) SetTargetN2Address(window, dialog.Address());
    });
}

void RunN2AdvancedSettings(CVantrelDlg& window) {
    window.RunHoldingBusy([&window] {
        const std::uint8_t current =
            window.CurrentVariant().can.n2Address ? TargetN2Address(window) : 0;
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
