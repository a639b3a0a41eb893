// What the main window adds to the parameter dialogs' files and reports:
// which model and variant they belong to, the connection, the site's
// details, the settings as the model's dialog shows them (and the edits
// not sent), and the live values of one poll.
#include "app/CVantrelDlg.h"
#include "models/ReportContent.h"
#include "models/SettingsRecordAccess.h"
#include "platform/PortMap.h"

RecordIdentity CVantrelDlg::Identity() {
    const auto model = CurrentModel();
    if (!model) return {};
    return IdentityOf(*model, CurrentVariant());
}

std::pair<std::string, std::string> CVantrelDlg::Connection() {
    if (IsDemo()) return {"demo simulator", ""};
    return {"COM" + std::to_string(portNumber_),
            vantrel::PortMap().PathFor(portNumber_).value_or(std::string())};
}

void CVantrelDlg::CompleteReport(const RecordAccess& record, ReportSheet& sheet) {
    const auto model = CurrentModel();
    if (!model) return;
    // The connection as the command line's report names it.
    sheet.port = ReportPortText(IsDemo(), "COM" + std::to_string(portNumber_), InfoOf(*model).baud);
    ReportDetails details = StoredReportDetails();
    const auto ask = askReportDetails ? askReportDetails : [this](ReportDetails& d) {
        return AskReportDetails(this, d);
    };
    // Cancelled, the details stay as they were.
    if (ReportDetails answer = details; ask(answer)) {
        details = answer;
        StoreReportDetails(details);
    }
    sheet.tag = details.tag;
    sheet.technician = details.technician;

    const ModelBinding& binding = BindingOf(*model);
    const ModelVariant& variant = CurrentVariant();
    AddShownSettings(binding, variant, record, sheet);
    // The serial number and the poll are one more exchange: never one
    // under another.
    if (port_.InExchange()) {
        if (binding.poll) sheet.liveNote = "No live values: the line was busy.";
        return;
    }
    CSerialPort::ExchangeGuard guard(port_);
    const DriverContext context = MakeDriverContext();
    // A dialog that has not read the instrument says so in the settings' note.
    sheet.serialNumber =
        ReportSerialNumber(binding, variant, context, record, sheet.settingsNote.empty());
    if (binding.poll) AddLiveValues(binding.poll(context, variant), sheet);
}

void CVantrelDlg::AddUnsentEdits(const RecordAccess& held, const std::vector<FieldValue>& edited,
                                 ReportSheet& sheet) {
    if (const auto model = CurrentModel())
        ::AddUnsentEdits(BindingOf(*model), CurrentVariant(), held, edited, sheet);
}
