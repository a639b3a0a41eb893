#pragma once
// The about box: the program's name and version, and its copyright line.
#include <QDialog>

class QLabel;
struct VersionResource;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId { kIdOk = 1, kIdNameVersion = 1145, kIdCopyright = 1146 };

    // `module` is the version record to show; null means the program's own.
    explicit CAboutDlg(QWidget* parent = nullptr, const VersionResource* module = nullptr);

    QString ControlText(int id) const;

private:
    QLabel* nameVersion_;
    QLabel* copyright_;
};
