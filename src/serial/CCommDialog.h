#pragma once
// "Comm Settings": pick the serial port by its number. Each entry says which
// device the number means, and a device path the user names (a USB adapter's
// /dev/serial/by-id link, a pseudo-terminal) gets a number of its own.
#include <QDialog>

class CDeviceWatch;
class PortCatalog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CCommDialog : public QDialog {
    Q_OBJECT
public:
    enum ControlId { kIdOk = 1, kIdCancel = 2, kIdPortList = 1003 };

    // `currentPort` is preselected when it is listed.
    CCommDialog(PortCatalog& ports, int currentPort, QWidget* parent = nullptr);

    // The port at the selected entry; 0 when nothing is selected.
    int SelectedPort() const;

    QComboBox* PortList() const { return list_; }
    QLineEdit* PathField() const { return pathField_; }
    QPushButton* UsePathButton() const { return usePath_; }
    QString DeviceText() const;

    // Gives the path in the path field a number and selects it. False (with
    // the reason shown under the list) when it cannot.
    bool UseNamedPath();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList(int selectPort);
    void ShowDevice();

    PortCatalog& ports_;
    QComboBox* list_;
    QLabel* device_;
    QLineEdit* pathField_;
    QPushButton* usePath_;
    CDeviceWatch* devices_;
};
