#include "dialogs/CAdvancedN2SettingsDlg.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "devices/CDuneDevice.h"
#include "devices/N2Scan.h"
#include "dialogs/NetworkDialogParts.h"
#include "dialogs/SendJournal.h"
#include "serial/CSerialPort.h"
#include "ui/MainWindowLink.h"
#include "ui/Services.h"

CAdvancedN2SettingsDlg::CAdvancedN2SettingsDlg(MainWindowLink& main, std::uint8_t current,
                                               QWidget* parent)
    : CExchangeDialog(main, parent), current_(current == 0 ? kN2DefaultAddress : current) {
    setWindowTitle(QStringLiteral("Advanced N2 Configuration"));
    // Exit is the one way out; a close from the system still waits for the
    // exchange (the base holds it back).
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* body = new QVBoxLayout(this);

    auto* scanGroup = new QGroupBox(QStringLiteral("Scan Connected Devices"), this);
    auto* scanLayout = new QVBoxLayout(scanGroup);
    scanLayout->addWidget(new QLabel(QStringLiteral("Discovered Devices"), scanGroup));
    scanLayout->addWidget(Add(kFoundListId, new QListWidget(scanGroup)));
    scanLayout->addWidget(Add(kProgressId, new QProgressBar(scanGroup)));
    auto* scan = Add(kScanId, new QPushButton(QStringLiteral("Scan"), scanGroup));
    connect(scan, &QPushButton::clicked, this, &CAdvancedN2SettingsDlg::Scan);
    scanLayout->addWidget(scan);
    body->addWidget(scanGroup);

    body->addWidget(NewSettingGroup(
        *this, {QStringLiteral("Assign Device Address"), QStringLiteral("Current Address:"),
                kCurrentId, QStringLiteral("255"), QStringLiteral("New Address:"), kNewAddressId,
                kAssignId, QStringLiteral("Assign")}));
    connect(ControlAs<QPushButton>(kAssignId), &QPushButton::clicked, this,
            &CAdvancedN2SettingsDlg::Assign);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* exit = Add(kExitId, new QPushButton(QStringLiteral("Exit"), this));
    connect(exit, &QPushButton::clicked, this, [this] {
        exitChosen_ = true;
        Exit();
    });
    bottom->addWidget(exit);
    body->addLayout(bottom);
    InstallKeyboardFilter({});

    for (const int id : {kScanId, kAssignId, kExitId, kNewAddressId}) GreyDuringExchanges(id);
    FillNumberRows(*this, kNewAddressId, 1, kN2LastAddress);
    ShowCurrent();
    SetProgressRange(kProgressId, 0, kN2LastAddress);
    SetProgressPosition(kProgressId, 0);
}

void CAdvancedN2SettingsDlg::ShowCurrent() {
    SelectRow(kNewAddressId, current_ - 1);
    SetText(kCurrentId, QString::number(current_));
}

void CAdvancedN2SettingsDlg::ShowFound() {
    ClearRows(kFoundListId);
    for (const std::string& line : found_) AddRow(kFoundListId, QString::fromStdString(line));
}

void CAdvancedN2SettingsDlg::Scan() {
    DriverContext context = Main().MakeDriverContext();
    if (InExchange() || PortBusy() || CloseRequested() || !context.port) return;
    Operation operation(*this);
    CSerialPort::ExchangeGuard guard(*context.port);
    found_.clear();
    ShowFound();
    CDuneDevice device(context);
    ScanN2Line(device, [this](int address, const std::string& line) {
        if (!line.empty()) {
            found_.push_back(line);
            SortAsListBox(found_);
            ShowFound();
        }
        SetProgressPosition(kProgressId, address);
        QCoreApplication::processEvents();
        // A close asked for during the scan ends it here, between two
        // addresses; the close follows once the exchange has ended.
        return !CloseRequested();
    });
    SetProgressPosition(kProgressId, 0);
}

void CAdvancedN2SettingsDlg::Assign() {
    DriverContext context = Main().MakeDriverContext();
    if (InExchange() || PortBusy() || CloseRequested() || !context.port) return;
    const int row = SelectedRow(kNewAddressId);
    if (row < 0) return;
    const auto wanted = static_cast<std::uint8_t>(row + 1);
    bool refused = false;
    {
        Operation operation(*this);
        CSerialPort::ExchangeGuard guard(*context.port);
        // The change journal: the address the instrument answered at, the
        // one it is given, and where it answers after.
        WindowJournal journal(Main());
        JournalIntent intent;
        intent.operation = "n2-address";
        intent.n2Address = std::to_string(current_);
        intent.asFound = {{"N2Address", std::to_string(current_)}};
        intent.sent = {{"N2Address", std::to_string(wanted)}};
        journal.Begin(std::move(intent));
        CDuneDevice device(context);
        // Told by the result, not by the address: assigning the address the
        // instrument already has (the list opens on it) may be refused too.
        refused = !device.N2SetAddress(current_, wanted);
        if (!refused) {
            assigned_ = true;
            current_ = wanted;
        }
        if (refused)
            journal.Finish("failed: Unable To Set Address");
        else
            journal.Finish("done", {{"N2Address", std::to_string(wanted)}});
        ShowCurrent();
    }
    // Told once the line is free again, so the box holds no exchange open.
    if (refused) Messages().Show(this, QStringLiteral("Unable To Set Address"), QString());
}
