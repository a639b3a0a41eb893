// The parameter dialogs' settings files and report: the buttons below the
// dialog's own controls, through the dialog's record and its own
// record-to-controls code, so every model's dialog has them alike.
#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/CParameterDialogBase.h"
#include "settingsfile/ConfigSnapshot.h"
#include "platform/TextFile.h"
#include "report/ReportPdf.h"
#include "ui/FileDialogs.h"
#include "ui/MainWindowLink.h"
#include "ui/Services.h"

namespace {
// Captions for each action's file dialog and messages, and the filters those file dialogs use.
const QString kSaveCaption = QStringLiteral("Save Parameters");
const QString kLoadCaption = QStringLiteral("Load Parameters");
const QString kReportCaption = QStringLiteral("Print Report");
const QString kSettingsFilter = QStringLiteral("Settings files (*.json);;All files (*)");
const QString kPdfFilter = QStringLiteral("PDF files (*.pdf)");

// Turns library strings (file errors, snapshot notes, field names and texts) into QStrings for the
// messages and reports.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Writes values back into the record by index and stops at the shorter of the two, so a list from
// a record with a different field count only touches the fields both have.
void SetValues(RecordAccess& record, const std::vector<FieldValue>& values) {
    for (std::size_t i = 0; i < values.size() && i < record.FieldCount(); ++i)
        record.Set(i, values[i]);
}
}  // namespace

// One row of the three buttons below the dialog's content. Each is registered by id, greyed during
// exchanges and wired to its member through the table's member pointer. The trailing stretch keeps
// them at the left.
void CParameterDialogBase::AddFileButtons(QVBoxLayout* content) {
    auto* row = new QHBoxLayout;
    const struct {
        int id;
        const char* caption;
        void (CParameterDialogBase::*action)();
    } kButtons[] = {
        {kSaveFileId, "Save Parameters...", &CParameterDialogBase::SaveParameters},
        {kLoadFileId, "Load Parameters...", &CParameterDialogBase::LoadParameters},
        {kReportId, "Print Report...", &CParameterDialogBase::PrintReport},
    };
    for (const auto& b : kButtons) {
        auto* button = Add(b.id, new QPushButton(QString::fromLatin1(b.caption), this));
        // Keeps the button from becoming the default on focus, so Enter in a field does not open a
        // file dialog.
        button->setAutoDefault(false);
        // Shown once the dialog has its settings record (TakeSettings).
        button->setVisible(false);
        row->addWidget(button);
        GreyDuringExchanges(b.id);
        connect(button, &QPushButton::clicked, this, b.action);
    }
    row->addStretch(1);
    content->addLayout(row);
}

// Reads what the controls show without changing the record. It saves the record's values, lets
// CopyControlsToRecord write the controls into the record, copies the result and then puts the
// saved values back. Callers thus see edits that have not been sent.
std::vector<FieldValue> CParameterDialogBase::ValuesShown() {
    const std::vector<FieldValue> kept = FieldValues(*record_);
    CopyControlsToRecord();
    std::vector<FieldValue> shown = FieldValues(*record_);
    SetValues(*record_, kept);
    return shown;
}

// Returns at once during an exchange or before the dialog has its record. The same applies to Load
// and Print.
void CParameterDialogBase::SaveParameters() {
    if (InExchange() || !record_) return;
    // What is saved is what Send would write: the same checks first.
    if (const auto problem = EntryProblem()) {
        Messages().Show(this, *problem, entryCaption_, MsgButtons::Ok, MsgIcon::None);
        return;
    }
    const QString path =
        FileDialogs().SaveFileName(this, kSaveCaption, kSettingsFilter, QStringLiteral("json"));
    if (path.isEmpty()) return;
    // The record holds the controls' values only while the snapshot text is built. It is restored
    // before the write, so a failed write leaves it as it was.
    const std::vector<FieldValue> kept = FieldValues(*record_);
    SetValues(*record_, ValuesShown());
    const std::string text = SnapshotJson(Main().Identity(), *record_);
    SetValues(*record_, kept);
    std::string error;
    if (!vantrel::WriteTextFile(path.toStdString(), text, error))
        Messages().Show(this, QStringLiteral("Cannot write %1:\n%2").arg(path, Q(error)),
                        kSaveCaption, MsgButtons::Ok, MsgIcon::Error);
}

// LoadSnapshot is given the record itself, so a successful load replaces the record's values; the
// instrument is not touched.
void CParameterDialogBase::LoadParameters() {
    if (InExchange() || !record_) return;
    const QString path = FileDialogs().OpenFileName(this, kLoadCaption, kSettingsFilter);
    if (path.isEmpty()) return;
    std::string text;
    std::string error;
    if (!vantrel::ReadTextFile(path.toStdString(), text, error)) {
        Messages().Show(this, QStringLiteral("Cannot read %1:\n%2").arg(path, Q(error)),
                        kLoadCaption, MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    const SnapshotLoad load = LoadSnapshot(text, Main().Identity(), *record_);
    if (!load.loaded) {
        Messages().Show(this, Q(load.error), kLoadCaption, MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    // Puts the loaded record into the controls; without this call the controls would keep showing
    // the old values.
    ShowParameters();

    QString report = QStringLiteral("Loaded %1. Nothing is sent until Send.\n").arg(path);
    // instrumentValues_ stays empty until the instrument has been read, so there is nothing to
    // compare against.
    if (instrumentValues_.empty()) {
        report += QStringLiteral(
            "\nThe instrument has not been read, so there is nothing to "
            "compare with.\n");
    } else {
        // One line per field whose loaded value differs from the last values read, as "field:
        // before -> after".
        const auto differences = SettingDifferences(instrumentValues_, *record_);
        if (differences.empty())
            report += QStringLiteral("\nThe instrument already holds these settings.\n");
        else
            report += QStringLiteral("\nChanges against the instrument:\n");
        for (const auto& d : differences)
            report += QStringLiteral("  %1: %2 -> %3\n").arg(Q(d.field), Q(d.before), Q(d.after));
    }
    // Each load note becomes its own paragraph after the comparison; trimmed drops the leading and
    // trailing newlines.
    for (const auto& note : load.notes) report += QStringLiteral("\n") + Q(note) + '\n';
    Messages().Show(this, report.trimmed(), kLoadCaption, MsgButtons::Ok, MsgIcon::Information);
}

void CParameterDialogBase::PrintReport() {
    if (InExchange() || !record_) return;
    const QString path =
        FileDialogs().SaveFileName(this, kReportCaption, kPdfFilter, QStringLiteral("pdf"));
    if (path.isEmpty()) return;
    // The report shows what the instrument holds, and the controls' edits
    // not sent apart; the live values need the port, so the dialog's
    // buttons are greyed meanwhile.
    Operation operation(*this);
    const std::vector<FieldValue> kept = FieldValues(*record_);
    // The edits are taken from the controls before the record is overwritten with the instrument's
    // values.
    const std::vector<FieldValue> edited = ValuesShown();
    const bool read = !instrumentValues_.empty();
    // With instrumentValues_ empty, read is false: the record takes the edited values, and
    // settingsNote says they are the dialog's rather than the instrument's.
    SetValues(*record_, read ? instrumentValues_ : edited);
    ReportSheet sheet;
    sheet.identity = Main().Identity();
    sheet.port = StatusText(1).toStdString();
    sheet.date =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
    for (std::size_t i = 0; i < record_->FieldCount(); ++i) {
        // The field named "Version" gives the firmware line whether or not it is a setting. Only
        // setting fields go into the list, in record order.
        if (record_->FieldName(i) == "Version") sheet.firmware = FieldValueText(record_->Get(i));
        if (record_->IsSetting(i))
            sheet.settings.emplace_back(record_->FieldName(i), FieldValueText(record_->Get(i)));
    }
    // This live note is set on every report.
    sheet.liveNote = "No live values: the window did not poll.";
    if (!read)
        sheet.settingsNote = "The instrument was not read: the settings as the dialog shows them.";
    Main().CompleteReport(*record_, sheet);
    // Unsent edits are added only when the instrument was read; otherwise the edits are already
    // the settings listed.
    if (read) Main().AddUnsentEdits(*record_, edited, sheet);
    // The record is restored before the PDF is written, so a failed write leaves it as it was.
    SetValues(*record_, kept);
    std::string error;
    if (!WriteReportPdf(sheet, path.toStdString(), error))
        Messages().Show(this, QStringLiteral("Cannot write %1:\n%2").arg(path, Q(error)),
                        kReportCaption, MsgButtons::Ok, MsgIcon::Error);
}
