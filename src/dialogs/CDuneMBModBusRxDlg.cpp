/*
 * Builds the Modbus check window with a framing drop-down that starts on RTU. On Retrieve it runs
 * the readback over the main window's port, using a Modbus client set to the chosen framing, lists
 * each reported line and then shows PASS or FAIL. The caller may set a title and a reference
 * before the dialog runs; the reference is passed to RunModbusReadback as it stands.
 */
#include "dialogs/CDuneMBModBusRxDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "netproto/CModbusClient.h"
#include "netproto/ModbusReadback.h"
#include "serial/CSerialPort.h"
#include "ui/MainWindowLink.h"
#include "ui/Services.h"

CDuneMBModBusRxDlg::CDuneMBModBusRxDlg(MainWindowLink& main, QWidget* parent)
    : CExchangeDialog(main, parent) {
    setWindowTitle(QStringLiteral("DuneMB ModBus Check"));
    auto* body = new QVBoxLayout(this);
    body->addWidget(
        new QLabel(QStringLiteral("Requires a RS-485 connection to the Network Port\n"
                                  "on your DuneMB. And the ModBus bitrate set to 9600."),
                   this));
    auto* framing = Add(kFramingListId, new QComboBox(this));
    framing->addItems({QStringLiteral("ASCII"), QStringLiteral("RTU")});
    // Index 1 is RTU, by the order of the two items added just above.
    framing->setCurrentIndex(1);
    body->addWidget(framing);
    body->addWidget(new QLabel(QStringLiteral("Object Data:"), this));
    auto* results = Add(kResultListId, new QListWidget(this));
    results->setMinimumSize(300, 260);
    body->addWidget(results);

    AddRetrieveAndClose(*body, kRetrieveId, kCloseId, [this] { Retrieve(); });
    // Installed once every control exists, as InstallKeyboardFilter requires; no field sets are
    // given.
    InstallKeyboardFilter({});
}

void CDuneMBModBusRxDlg::SetTitle(const QString& title) {
    // An empty title keeps the one set in the constructor.
    if (!title.isEmpty()) setWindowTitle(title);
}

void CDuneMBModBusRxDlg::Retrieve() {
    // Pumped from a run in progress, or with another exchange on the port.
    if (InExchange() || PortBusy()) return;
    ClearRows(kResultListId);
    const DriverContext context = Main().MakeDriverContext();
    // With no port there is nothing to read, and the list has already been cleared.
    if (!context.port) return;
    bool passed = false;
    bool closing = false;
    {
        Operation operation(*this);
        CSerialPort::ExchangeGuard guard(*context.port);
        CModbusClient client;
        client.SetPort(context.port);
        // Only the shown text "ASCII" selects ASCII; any other text means RTU.
        client.SetFraming(Text(kFramingListId) == QStringLiteral("ASCII")
                              ? CModbusClient::kFramingAscii
                              : CModbusClient::kFramingRtu);
        passed = vantrel::netproto::RunModbusReadback(
            client, reference_, [this](const std::string& line) {
                AddRow(kResultListId, QString::fromStdString(line));
            });
        // Read while the Operation still lives, because closing the dialog in its destructor
        // clears the flag.
        closing = CloseRequested();
    }
    // A close asked for during the run has been carried out by now.
    if (closing) return;
    Messages().Show(this, passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"), QString(),
                    MsgButtons::Ok, MsgIcon::None);
}
