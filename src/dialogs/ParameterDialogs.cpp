/*
 * Picks the parameter dialog class for a model and runs it modally. Only Alder and Birch have
 * dialogs; any other model returns false and shows nothing.
 */
#include "dialogs/ParameterDialogs.h"

#include "app/MainWindowLink.h"
#include "dialogs/CConfigAlderDlg.h"
#include "dialogs/CConfigBirchDlg.h"

namespace {
template <class Dialog>
bool RunModal(MainWindowLink& main, const QString& status0, const QString& status1) {
    Dialog dialog(main, status0, status1, main.Widget());
    // True means a dialog ran, whatever exec returned.
    dialog.exec();
    return true;
}
}  // namespace

bool RunParameterDialog(Model model, MainWindowLink& main, const QString& status0,
                        const QString& status1) {
    switch (model) {
        case Model::Alder:
            return RunModal<CConfigAlderDlg>(main, status0, status1);
        case Model::Birch:
            return RunModal<CConfigBirchDlg>(main, status0, status1);
        default:
            return false;
    }
}
