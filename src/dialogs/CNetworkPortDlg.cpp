/*
 * Builds a port set-up dialog for the address and the bit rate and, with withFormat, the framing,
 * each as a current-value text, a choice list and an assign button. Each assign button hands
 * AssignThenShow a write on a CDuneDevice and the journal form of the value. AssignThenShow runs
 * the write and a fresh read as one exchange and fills the texts from that read. ShowPortSettings
 * takes the same path with an empty write and no journal entry, once after the first show.
 */
#include "dialogs/CNetworkPortDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "devices/CDuneDevice.h"
#include "devices/RecordField.h"
#include "dialogs/NetworkDialogParts.h"
#include "dialogs/SendJournal.h"
#include "models/RecordJournal.h"
#include "rules/NetworkPortView.h"
#include "serial/CSerialPort.h"
#include "ui/MainWindowLink.h"

namespace {

// The address list offers what both protocols take.
constexpr int kLastListedAddress = 99;

}  // namespace

CNetworkPortDlg::CNetworkPortDlg(MainWindowLink& main, const QString& caption,
                                 const QString& addressGroup, bool withFormat, QWidget* parent)
    : CExchangeDialog(main, parent), withFormat_(withFormat) {
    setWindowTitle(caption);
    auto* body = new QVBoxLayout(this);
    body->addWidget(NewSettingGroup(
        *this, {addressGroup, QStringLiteral("Current Address:"), kAddressId, QStringLiteral("99"),
                QStringLiteral("New Address:"), kAddressListId, kAssignAddressId,
                QStringLiteral("Assign New Address")}));
    body->addWidget(NewSettingGroup(
        *this, {QStringLiteral("Set Baud Rate"), QStringLiteral("Current Baud Rate:"), kBitRateId,
                QStringLiteral("76800"), QStringLiteral("New Baud Rate:"), kBitRateListId,
                kAssignBitRateId, QStringLiteral("Assign New Baud Rate")}));
    if (withFormat_) {
        body->addWidget(NewSettingGroup(
            *this, {QStringLiteral("Protocol Format"), QStringLiteral("Current Format:"), kFormatId,
                    QStringLiteral("ASCII"), QStringLiteral("New Format:"), kFormatListId,
                    kAssignFormatId, QStringLiteral("Assign New Format")}));
    }
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* close = Add(kCloseId, new QPushButton(QStringLiteral("Close"), this));
    connect(close, &QPushButton::clicked, this, [this] { Exit(); });
    bottom->addWidget(close);
    body->addLayout(bottom);
    // With empty sets no control is exempt, decimal or negatable, so letters and minus are
    // swallowed on every control.
    InstallKeyboardFilter({});

    connect(ControlAs<QPushButton>(kAssignAddressId), &QPushButton::clicked, this,
            &CNetworkPortDlg::AssignAddress);
    connect(ControlAs<QPushButton>(kAssignBitRateId), &QPushButton::clicked, this,
            &CNetworkPortDlg::AssignBitRate);
    // These buttons are greyed during any exchange; the format button joins them only when it
    // exists.
    for (const int id : {kAssignAddressId, kAssignBitRateId, kCloseId}) GreyDuringExchanges(id);
    if (withFormat_) {
        connect(ControlAs<QPushButton>(kAssignFormatId), &QPushButton::clicked, this,
                &CNetworkPortDlg::AssignFormat);
        GreyDuringExchanges(kAssignFormatId);
    }

    // Row r of the address list is address r + 1, which AssignAddress relies on: rows 0 to 98 hold
    // addresses 1 to 99.
    FillNumberRows(*this, kAddressListId, 1, kLastListedAddress);
    SelectRow(kAddressListId, 0);
    // Rows follow kPortBitRateTexts in order, so a row index is also an index into that table.
    for (const std::string_view rate : kPortBitRateTexts) AddRow(kBitRateListId, DialogText(rate));
    SelectRow(kBitRateListId, 0);
    if (withFormat_) {
        for (const std::string_view format : kPortFormatTexts)
            AddRow(kFormatListId, DialogText(format));
        SelectRow(kFormatListId, 0);
    }
}

void CNetworkPortDlg::showEvent(QShowEvent* event) {
    CExchangeDialog::showEvent(event);
    // A dialog shown again after being hidden does not read a second time.
    if (setUpScheduled_) return;
    setUpScheduled_ = true;
    // The first read runs once the window is on screen.
    QTimer::singleShot(0, this, [this] {
        ShowPortSettings();
        // Set once the read has returned, whatever it found, so IsSetUp says only that the first
        // read has run.
        setUp_ = true;
    });
}

template <class Write>
void CNetworkPortDlg::AssignThenShow(Write write, const JournalValues& sent) {
    DriverContext context = Main().MakeDriverContext();
    // A refused call writes and reads nothing, starts no journal entry and leaves the texts as
    // they are.
    if (InExchange() || PortBusy() || CloseRequested() || !context.port) return;
    // The operation mark and the port's exchange guard hold until return, so the write and the
    // read are one exchange.
    Operation operation(*this);
    CSerialPort::ExchangeGuard guard(*context.port);
    // The change journal: the settings as this dialog last read them, then
    // as the read after the assignment finds them.
    std::optional<WindowJournal> journal;
    if (!sent.empty()) {
        // An assignment before the first read has ended finds by a read of
        // its own, never by the texts shown before any.
        if (!readOnce_) ReadIntoTexts();
        journal.emplace(Main());
        JournalIntent intent;
        intent.operation = "port-settings";
        intent.asFound = ShownValues();
        intent.sent = sent;
        journal->Begin(std::move(intent));
    }
    CDuneDevice device(context);
    // For ShowPortSettings the write does nothing, so only the read below runs.
    write(device);
    ReadIntoTexts();
    if (journal) {
        const JournalValues left = ShownValues();
        // The assignment has no reply of its own; ReadBackResult compares what was sent with what
        // the read found.
        journal->Finish(ReadBackResult(sent, left), left);
    }
}

JournalValues CNetworkPortDlg::ShownValues() {
    // A dialog without the format group passes an empty format text.
    return PortJournalValues(Text(kAddressId).toStdString(), Text(kBitRateId).toStdString(),
                             withFormat_ ? Text(kFormatId).toStdString() : std::string());
}

void CNetworkPortDlg::AssignAddress() {
    const int row = SelectedRow(kAddressListId);
    // Row 0 sends address 1; with no row selected (row -1) nothing is sent.
    if (row >= 0)
        AssignThenShow([row](CDuneDevice& d) { d.SetNetworkAddress(row + 1); },
                       {{"Address", std::to_string(row + 1)}});
}

void CNetworkPortDlg::AssignBitRate() {
    const int row = SelectedRow(kBitRateListId);
    // Unlike the address and the format, the bit rate goes out as the zero-based row index itself.
    if (row >= 0 && row < static_cast<int>(kPortBitRateTexts.size()))
        AssignThenShow(
            [row](CDuneDevice& d) { d.SetBitRate(row); },
            {{"BaudRate", std::string(kPortBitRateTexts[static_cast<std::size_t>(row)])}});
}

void CNetworkPortDlg::AssignFormat() {
    const int row = SelectedRow(kFormatListId);
    // Row 0 sends mode 1. The journal keeps the format name JSON-quoted, while the address and the
    // rate go in as plain text.
    if (withFormat_ && row >= 0 && row < static_cast<int>(kPortFormatTexts.size()))
        AssignThenShow([row](CDuneDevice& d) { d.SetModbusMode(row + 1); },
                       {{"Format", JsonQuoted(kPortFormatTexts[static_cast<std::size_t>(row)])}});
}

void CNetworkPortDlg::ShowPortSettings() {
    AssignThenShow([](CDuneDevice&) {}, {});
}

void CNetworkPortDlg::ReadIntoTexts() {
    // In this file it runs only inside AssignThenShow's exchange, on a driver context of its own.
    CDuneDevice device(Main().MakeDriverContext());
    const NetworkPortView view = ReadNetworkPortView(device, withFormat_);
    // Marked before the texts are set, so readOnce_ is true from here on, whatever the view holds.
    readOnce_ = true;
    SetText(kAddressId, QString::fromStdString(view.address));
    SetText(kBitRateId, QString::fromStdString(view.bitRate));
    if (withFormat_) SetText(kFormatId, QString::fromStdString(view.format));
}

// The MS/TP variant has no framing group.
CConfigureMSTPDlg::CConfigureMSTPDlg(MainWindowLink& main, QWidget* parent)
    : CNetworkPortDlg(main, QStringLiteral("MS/TP Setup"), QStringLiteral("Set MS/TP Address"),
                      false, parent) {}

CConfigureModBusDlg::CConfigureModBusDlg(MainWindowLink& main, QWidget* parent)
    : CNetworkPortDlg(main, QStringLiteral("ModBus Configuration"),
                      QStringLiteral("Set ModBus Address"), true, parent) {}
