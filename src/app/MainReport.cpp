// What the main window adds to the parameter dialogs' files and reports:
// which model and variant they belong to, the settings as the model's dialog
// shows them, and the live values of one poll.
#include "app/CVantrelDlg.h"
#include "models/ReportContent.h"
#include "models/SettingsRecordAccess.h"

RecordIdentity CVantrelDlg::Identity() {
    const auto model = CurrentModel();
    if (!model) return {};
    return IdentityOf(*model, CurrentVariant());
}

void CVantrelDlg::CompleteReport(const RecordAccess& record, ReportSheet& sheet) {
    const auto model = CurrentModel();
    if (!model) return;
    const ModelBinding& binding = BindingOf(*model);
    const ModelVariant& variant = CurrentVariant();
    AddShownSettings(binding, variant, record, sheet);
    if (!binding.poll) return;
    // The report's poll is one more exchange: never one under another.
    if (port_.InExchange()) {
        sheet.liveNote = "No live values: the line was busy.";
        return;
    }
    CSerialPort::ExchangeGuard guard(port_);
    AddLiveValues(binding.poll(MakeDriverContext(), variant), sheet);
}
