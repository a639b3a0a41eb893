/*
 * Dialog for picking the serial port: it lists the ports a PortCatalog knows, shows each port's
 * device path, and lets the user add another device path. FillList rebuilds the combo from the
 * catalog at start, after a path is assigned, and whenever the watched device folders change,
 * keeping the selection when that port is still listed. ShowDevice refreshes the label for the
 * selection, and UseNamedPath checks a typed path, asks the catalog for a port number and selects
 * it. SelectedPort gives 0 when nothing is selected.
 */
#include "serial/CCommDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/TerminalDevice.h"
#include "serial/CDeviceWatch.h"
#include "serial/PortCatalog.h"

CCommDialog::CCommDialog(PortCatalog& ports, int currentPort, QWidget* parent)
    : QDialog(parent),
      ports_(ports),
      list_(new QComboBox(this)),
      device_(new QLabel(this)),
      pathField_(new QLineEdit(this)),
      usePath_(new QPushButton(QStringLiteral("Use Device"), this)),
      devices_(new CDeviceWatch(this)) {
    setWindowTitle(QStringLiteral("Comm Settings"));
    list_->setObjectName(QString::number(kIdPortList));
    list_->setEditable(false);
    device_->setTextFormat(Qt::PlainText);
    device_->setWordWrap(true);
    pathField_->setPlaceholderText(QStringLiteral("/dev/ttyUSB0 or /dev/serial/by-id/..."));
    // Keeps this button from becoming the dialog's default when it has focus, so OK stays the
    // default.
    usePath_->setAutoDefault(false);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Comm Port Setting:"), this), 0, 0);
    layout->addWidget(list_, 0, 1, 1, 2);
    layout->addWidget(device_, 1, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Other device:"), this), 2, 0);
    layout->addWidget(pathField_, 2, 1);
    layout->addWidget(usePath_, 2, 2);
    layout->addWidget(buttons, 3, 0, 1, 3);
    // The dialog takes the layout's size, so a longer device label grows the dialog.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(list_, &QComboBox::currentIndexChanged, this, &CCommDialog::ShowDevice);
    connect(usePath_, &QPushButton::clicked, this, &CCommDialog::UseNamedPath);
    // Enter in the path field names the device; it must not confirm the dialog.
    pathField_->installEventFilter(this);

    FillList(currentPort);
    // An adapter plugged in or pulled while the dialog is open shows at once.
    devices_->Watch(ports_.DeviceFolders());
    // SelectedPort is read before FillList clears the combo, so a refill keeps the current port
    // when it is still listed.
    connect(devices_, &CDeviceWatch::Changed, this, [this] { FillList(SelectedPort()); });
}

void CCommDialog::FillList(int selectPort) {
    list_->clear();
    for (std::uint32_t port : ports_.List()) {
        const int n = static_cast<int>(port);
        // Each item keeps its port number as data, which findData and SelectedPort use; the path
        // serves only as a tooltip.
        list_->addItem(QStringLiteral("Comm %1").arg(n), n);
        const QString path = QString::fromStdString(ports_.PathOf(n));
        list_->setItemData(list_->count() - 1, path, Qt::ToolTipRole);
    }
    // A port that is not listed leaves nothing selected.
    list_->setCurrentIndex(list_->findData(selectPort));
    // setCurrentIndex emits currentIndexChanged only when the index actually changes, so
    // ShowDevice is called directly to refresh the label.
    ShowDevice();
}

int CCommDialog::SelectedPort() const {
    // The port is the item's data, not its index, because the third item may be Comm 7.
    return list_->currentIndex() < 0 ? 0 : list_->currentData().toInt();
}

QString CCommDialog::DeviceText() const {
    return device_->text();
}

void CCommDialog::ShowDevice() {
    const int port = SelectedPort();
    if (port <= 0) {
        // An empty list gets an explanation, while a non-empty list with no selection leaves the
        // label blank.
        device_->setText(list_->count() == 0 ? QStringLiteral("No serial port found.") : QString());
        return;
    }
    const std::string path = ports_.PathOf(port);
    device_->setText(path.empty() ? QString()
                                  : QStringLiteral("Device: %1").arg(QString::fromStdString(path)));
}

bool CCommDialog::UseNamedPath() {
    const QString path = pathField_->text().trimmed();
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    // A relative path is refused even when it exists from the working directory.
    if (!info.isAbsolute() || !info.exists()) {
        device_->setText(QStringLiteral("No device at %1").arg(path));
        return false;
    }
    // Only a serial port is kept for later runs: a file or another kind of
    // device (/dev/zero) would fail at every start.
    if (std::string why; !vantrel::IsTerminalDevice(path.toStdString(), why)) {
        device_->setText(QStringLiteral("%1 is not a serial port: %2")
                             .arg(path, QString::fromLocal8Bit(why.c_str())));
        return false;
    }
    const int port = ports_.AssignPath(path.toStdString());
    // A port number of zero or below means the catalog could not take the path.
    if (port <= 0) {
        device_->setText(QStringLiteral("%1 cannot be given a port number").arg(path));
        return false;
    }
    FillList(port);
    // If the refilled list does not select the assigned port, the path is reported as unusable and
    // the field keeps its text.
    if (SelectedPort() != port) {
        device_->setText(
            QStringLiteral("%1 (COM%2) is not a serial port that can be used").arg(path).arg(port));
        return false;
    }
    // The field is cleared only on success, so a refused path stays there for editing.
    pathField_->clear();
    return true;
}

bool CCommDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pathField_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            UseNamedPath();
            // Returning true consumes the key, so the dialog's default OK button never sees it,
            // whether or not the path was taken.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
