/*
 * Browses the change journal. Reload reads every entry into all_; ShowList filters them into
 * listed_ by model, serial number and start date, and fills the list table. ShowSelected fills the
 * details line and the field table from the selected rows, and enables the buttons. The buttons
 * export the selection as CSV or a PDF report, or restore one entry's as-found values, after which
 * the journal is read again. RunChangeHistory opens the dialog while the main window is held busy
 * and polls afterwards if a restore was sent.
 */
#include "app/CChangeHistoryDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/CVantrelDlg.h"
#include "app/JournalRestore.h"
#include "devices/ModelTable.h"
#include "journal/ChangeJournal.h"
#include "journal/JournalReader.h"
#include "journal/JournalTable.h"
#include "platform/TextFile.h"
#include "report/EntryReport.h"
#include "serial/CSerialPort.h"
#include "ui/FileDialogs.h"
#include "ui/Services.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Read-only tables selected by whole rows, without row numbers.
QTableWidget* NewTable(const QStringList& headings, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Each call creates fresh items, which the table owns. Bold marks changed fields.
void SetRow(QTableWidget& table, int row, const QStringList& texts, bool bold = false) {
    for (int column = 0; column < texts.size(); ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        if (bold) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
        table.setItem(row, column, item);
    }
}

// Empty parts drop out, so {"a", "", "b"} gives "a; b" and optional details leave no stray
// separators.
std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts)
        if (!part.empty()) out += (out.empty() ? "" : "; ") + part;
    return out;
}

}  // namespace

CChangeHistoryDlg::CChangeHistoryDlg(CVantrelDlg& window, QWidget* parent)
    : QDialog(parent), window_(window) {
    setWindowTitle(QStringLiteral("Change History"));
    auto* body = new QVBoxLayout(this);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Model:"), this));
    model_ = new QComboBox(this);
    model_->addItem(QStringLiteral("All"));
    // Index 0 is "All" and model i sits at index i + 1; ShowList relies on index 0 meaning no
    // model filter.
    for (const ModelInfo& m : kModels) model_->addItem(Q(std::string(m.name)));
    filters->addWidget(model_);
    filters->addWidget(new QLabel(QStringLiteral("Serial Number:"), this));
    serial_ = new QLineEdit(this);
    filters->addWidget(serial_);
    sinceOn_ = new QCheckBox(QStringLiteral("Since (UTC):"), this);
    filters->addWidget(sinceOn_);
    since_ = new QDateEdit(QDate::currentDate(), this);
    since_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    since_->setCalendarPopup(true);
    // Disabled until the Since box is ticked; the toggle handler keeps the two in step.
    since_->setEnabled(false);
    filters->addWidget(since_);
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), this);
    filters->addWidget(refresh);
    body->addLayout(filters);

    list_ = NewTable(
        {QStringLiteral("Time"), QStringLiteral("Change"), QStringLiteral("Model"),
         QStringLiteral("Serial Number"), QStringLiteral("Port"), QStringLiteral("Result")},
        this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    body->addWidget(list_, 3);
    details_ = new QLabel(this);
    details_->setWordWrap(true);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(details_);
    fields_ = NewTable({QStringLiteral("Field"), QStringLiteral("As Found"), QStringLiteral("Sent"),
                        QStringLiteral("As Left"), QStringLiteral("Changed")},
                       this);
    fields_->setSelectionMode(QAbstractItemView::NoSelection);
    body->addWidget(fields_, 2);

    auto* buttons = new QHBoxLayout;
    export_ = new QPushButton(QStringLiteral("Export CSV..."), this);
    report_ = new QPushButton(QStringLiteral("Export Report..."), this);
    restore_ = new QPushButton(QStringLiteral("Restore As Found"), this);
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(export_);
    buttons->addWidget(report_);
    buttons->addWidget(restore_);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    body->addLayout(buttons);

    // Filter changes refilter the entries already in memory; only Refresh and a completed restore
    // read the journal again.
    connect(model_, &QComboBox::currentIndexChanged, this, [this] { ShowList(); });
    connect(serial_, &QLineEdit::textChanged, this, [this] { ShowList(); });
    connect(sinceOn_, &QCheckBox::toggled, this, [this](bool on) {
        since_->setEnabled(on);
        ShowList();
    });
    connect(since_, &QDateEdit::dateChanged, this, [this] { ShowList(); });
    connect(refresh, &QPushButton::clicked, this, &CChangeHistoryDlg::Reload);
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { ShowSelected(); });
    connect(export_, &QPushButton::clicked, this, &CChangeHistoryDlg::ExportCsv);
    connect(report_, &QPushButton::clicked, this, &CChangeHistoryDlg::ExportReport);
    connect(restore_, &QPushButton::clicked, this, &CChangeHistoryDlg::RestoreSelected);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    resize(900, 600);
    // The journal is read once when the dialog opens.
    Reload();
}

void CChangeHistoryDlg::Reload() {
    const JournalRead read = ReadJournal(ChangeJournal::DefaultFolder());
    all_ = read.entries;
    ShowList();
}

void CChangeHistoryDlg::SetFilters(const QString& model, const QString& serialNumber,
                                   const QDate& since) {
    // The blockers stop each setter from triggering its own ShowList, leaving one rebuild at the
    // end. A model name that isn't found gives -1, which falls back to "All"; an invalid date
    // turns the Since filter off.
    const QSignalBlocker a(model_), b(serial_), c(sinceOn_), d(since_);
    const int row = model.isEmpty() ? 0 : model_->findText(model);
    model_->setCurrentIndex(std::max(row, 0));
    serial_->setText(serialNumber);
    sinceOn_->setChecked(since.isValid());
    since_->setEnabled(since.isValid());
    if (since.isValid()) since_->setDate(since);
    ShowList();
}

void CChangeHistoryDlg::ShowList() {
    JournalFilter filter;
    if (model_->currentIndex() > 0) filter.model = model_->currentText().toStdString();
    // The serial number is trimmed so stray spaces typed in the box don't change the match.
    filter.serialNumber = serial_->text().trimmed().toStdString();
    if (sinceOn_->isChecked())
        filter.since = since_->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    listed_ = FilterJournal(all_, filter);
    // With signals blocked, rebuilding the rows and selecting row 0 don't fire ShowSelected; it is
    // called once, explicitly, at the end.
    const QSignalBlocker quiet(list_);
    list_->clearSelection();
    list_->setRowCount(static_cast<int>(listed_.size()));
    for (std::size_t i = 0; i < listed_.size(); ++i) {
        const JournalEntry& e = listed_[i];
        const JournalIntent& in = e.intent;
        SetRow(*list_, static_cast<int>(i),
               {Q(e.local), Q(in.operation),
                Q(in.model + (in.variant.empty() ? "" : " (" + in.variant + ")")),
                Q(in.serialNumber), Q(in.port), Q(e.Result())});
    }
    list_->resizeColumnsToContents();
    if (!listed_.empty()) list_->selectRow(0);
    ShowSelected();
}

std::vector<std::string> CChangeHistoryDlg::ListedIds() const {
    std::vector<std::string> ids;
    for (const JournalEntry& e : listed_) ids.push_back(e.id);
    return ids;
}

// Searches only the filtered list, so an entry hidden by the current filters returns false and the
// selection stays as it was.
bool CChangeHistoryDlg::SelectEntry(const std::string& id) {
    for (std::size_t i = 0; i < listed_.size(); ++i) {
        if (listed_[i].id != id) continue;
        list_->clearSelection();
        list_->selectRow(static_cast<int>(i));
        ShowSelected();
        return true;
    }
    return false;
}

std::vector<JournalEntry> CChangeHistoryDlg::SelectedEntries() const {
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Sorting puts entries in list order rather than the order the user clicked them; the bounds
    // check skips rows that are not in listed_.
    std::sort(rows.begin(), rows.end());
    std::vector<JournalEntry> entries;
    for (const int row : rows)
        if (row >= 0 && row < static_cast<int>(listed_.size()))
            entries.push_back(listed_[static_cast<std::size_t>(row)]);
    return entries;
}

void CChangeHistoryDlg::ShowSelected() {
    const auto selected = SelectedEntries();
    export_->setEnabled(!selected.empty());
    report_->setEnabled(!selected.empty());
    // Export works on any selection, restore only on exactly one entry. With several rows
    // selected, only their count is shown and the field table stays empty.
    restore_->setEnabled(selected.size() == 1);
    fields_->setRowCount(0);
    if (selected.size() != 1) {
        details_->setText(selected.empty() ? QString()
                                           : QStringLiteral("%1 entries").arg(selected.size()));
        return;
    }
    const JournalEntry& e = selected.front();
    const JournalIntent& in = e.intent;
    details_->setText(Q(Joined({
        "Entry " + e.id + " by " + e.operatorName + " on " + e.host + ", Vantrel " +
            e.programVersion,
        e.utc + " UTC",
        in.port + (in.device.empty() ? "" : " (" + in.device + ")"),
        in.instrumentVersion.empty() ? "" : "version " + in.instrumentVersion,
        in.serialNumber.empty() ? "" : "serial number " + in.serialNumber,
        in.n2Address.empty() ? "" : "N2 address " + in.n2Address,
        in.restoredFrom.empty() ? "" : "restores entry " + in.restoredFrom,
        "result: " + e.Result(),
    })));
    // Each field gets a row, and changed fields are shown in bold with "changed" in the last
    // column.
    const auto rows = JournalFieldRows(e);
    fields_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const JournalFieldRow& r = rows[i];
        SetRow(*fields_, static_cast<int>(i),
               {Q(r.field), Q(r.asFound), Q(r.sent), Q(r.asLeft),
                r.changed ? QStringLiteral("changed") : QString()},
               r.changed);
    }
    fields_->resizeColumnsToContents();
}

void CChangeHistoryDlg::ExportCsv() {
    const auto entries = SelectedEntries();
    if (entries.empty()) return;
    // Tests set askExportPath to skip the file dialog. An empty path means the user cancelled, and
    // nothing is written.
    const QString path = askExportPath
                             ? askExportPath()
                             : QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"),
                                                            QStringLiteral("change-history.csv"),
                                                            QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty()) return;
    std::string error;
    // A failed write is reported with the path and the error text; the dialog stays open.
    if (!vantrel::WriteTextFile(path.toStdString(), JournalCsv(entries), error))
        Messages().Show(this, Q("Cannot write " + path.toStdString() + ": " + error),
                        QStringLiteral("Export CSV"), MsgButtons::Ok, MsgIcon::Warning);
}

void CChangeHistoryDlg::ExportReport() {
    const auto entries = SelectedEntries();
    if (entries.empty()) return;
    const QString caption = QStringLiteral("Export Report");
    // Same hook and cancel rule as CSV export, for the PDF report.
    const QString path = askReportPath ? askReportPath()
                                       : FileDialogs().SaveFileName(
                                             this, caption, QStringLiteral("PDF files (*.pdf)"),
                                             QStringLiteral("pdf"));
    if (path.isEmpty()) return;
    std::string error;
    if (!WriteEntryReportPdf(entries, path.toStdString(), error))
        Messages().Show(this, Q("Cannot write " + path.toStdString() + ": " + error), caption,
                        MsgButtons::Ok, MsgIcon::Warning);
}

void CChangeHistoryDlg::RestoreSelected() {
    const auto selected = SelectedEntries();
    if (selected.size() != 1) return;
    // Only a restore that was actually sent counts. Reloading then lists the new journal entry it
    // wrote.
    if (RestoreAsFound(window_, selected.front(), this) != RestoreEnd::Sent) return;
    restored_ = true;
    Reload();
}

void RunChangeHistory(CVantrelDlg& window) {
    // The dialog runs modally while the main window is held busy.
    window.RunHoldingBusy([&window] {
        CChangeHistoryDlg dialog(window, window.Widget());
        dialog.exec();
        // The page shows what the instrument holds now.
        if (dialog.Restored()) {
            // The guard names the exchange "Poll" while the main window reads the instrument
            // again.
            CSerialPort::ExchangeGuard guard(window.Port(), "Poll");
            window.PollNow();
        }
    });
}
