/*
 * Keeps the report's tag and technician in the current user's settings store and asks for them in
 * a small form. StoredReportDetails and StoreReportDetails both go through the one key that
 * Settings opens, so a value written is found again on the next read. AskReportDetails edits a
 * ReportDetails in place and only on OK. EditReportDetails chains the three: it loads, asks
 * (through the caller's function or the form), and stores only when an answer was given.
 */
#include "app/ReportDetailsDlg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "platform/CSettingsKey.h"

namespace {

constexpr const char* kTagSetting = "ReportTag";
constexpr const char* kTechnicianSetting = "ReportTechnician";

CSettingsKey Settings() {
    CSettingsKey key;
    key.SetRootKey(CSettingsKey::CurrentUser);
    key.SetKey("Software\\Vantrel\\", true);
    return key;
}

}  // namespace

ReportDetails StoredReportDetails() {
    const CSettingsKey key = Settings();
    // A value never written reads as the empty default, so the first report shows two empty
    // fields.
    return {key.ReadString(kTagSetting, ""), key.ReadString(kTechnicianSetting, "")};
}

void StoreReportDetails(const ReportDetails& details) {
    CSettingsKey key = Settings();
    key.WriteString(kTagSetting, details.tag);
    key.WriteString(kTechnicianSetting, details.technician);
}

bool AskReportDetails(QWidget* parent, ReportDetails& details) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Report Details"));
    auto* form = new QFormLayout(&dialog);
    auto* tag = new QLineEdit(QString::fromStdString(details.tag), &dialog);
    auto* technician = new QLineEdit(QString::fromStdString(details.technician), &dialog);
    tag->setMinimumWidth(260);
    form->addRow(QStringLiteral("Tag / location:"), tag);
    form->addRow(QStringLiteral("Technician:"), technician);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // A cancel returns before `details` is touched, so the caller's copy keeps what it had.
    if (dialog.exec() != QDialog::Accepted) return false;
    // Surrounding blanks are dropped, so "  Pump 3 " is kept as "Pump 3".
    details.tag = tag->text().trimmed().toStdString();
    details.technician = technician->text().trimmed().toStdString();
    return true;
}

bool EditReportDetails(QWidget* parent, const std::function<bool(ReportDetails&)>& ask) {
    ReportDetails details = StoredReportDetails();
    // An empty `ask` falls back to the form, so a caller can pass its own question in place of the
    // dialog.
    const bool given = ask ? ask(details) : AskReportDetails(parent, details);
    if (given) StoreReportDetails(details);
    return given;
}
