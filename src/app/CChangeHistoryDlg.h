#pragma once
// View > Change History: the change journal, newest first, filtered by
// model, serial number and date; the selected entry's settings as found, as
// sent and as left side by side, the changed ones marked; the entry or the
// selection exported as CSV or as the commissioning report (PDF); and
// Restore As Found, which sends the entry's as-found settings back to the
// instrument the window talks to.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "journal/JournalEntry.h"

class CVantrelDlg;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CChangeHistoryDlg : public QDialog {
    Q_OBJECT
public:
    explicit CChangeHistoryDlg(CVantrelDlg& window, QWidget* parent = nullptr);

    // Reads the journal again and shows what the filters keep.
    void Reload();
    // The filters: a model as the Device menu names it (empty for all), a
    // serial number (empty for all), the first day shown (invalid for all).
    void SetFilters(const QString& model, const QString& serialNumber, const QDate& since);
    // The ids listed, top to bottom.
    std::vector<std::string> ListedIds() const;
    // Selects the entry with this id; false when it is not listed.
    bool SelectEntry(const std::string& id);
    // The selected entry's fields: field, as found, sent, as left, changed.
    QTableWidget& FieldTable() { return *fields_; }

    void ExportCsv();
    // The selected entries as the commissioning report, each with its
    // settings as found, as sent and as left.
    void ExportReport();
    void RestoreSelected();
    // True once a restore sent something (the window polls afterwards).
    bool Restored() const { return restored_; }

    // Where Export CSV and Export Report write; each asks with a file
    // dialog unless a test says.
    std::function<QString()> askExportPath;
    std::function<QString()> askReportPath;

private:
    void ShowList();
    void ShowSelected();
    std::vector<JournalEntry> SelectedEntries() const;

    CVantrelDlg& window_;
    std::vector<JournalEntry> all_;
    std::vector<JournalEntry> listed_;  // newest first
    QComboBox* model_;
    QLineEdit* serial_;
    QCheckBox* sinceOn_;
    QDateEdit* since_;
    QTableWidget* list_;
    QLabel* details_;
    QTableWidget* fields_;
    QPushButton* export_;
    QPushButton* report_;
    QPushButton* restore_;
    bool restored_ = false;
};

// Opens the history over the window, with the automatic poll held off the
// line while it is open, and polls once after a restore.
void RunChangeHistory(CVantrelDlg& window);
