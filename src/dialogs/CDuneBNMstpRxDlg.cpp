/*
 * Builds the MS/TP check window: a note on the needed connection, a list box and the
 * Retrieve/Close row. Each Retrieve click runs one readback and appends every line it reports to
 * the list. The Operation held during the run greys both buttons and holds any close back until
 * RunMstpReadback returns; how the run ended is kept in lastEnd_.
 */
#include "dialogs/CDuneBNMstpRxDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "ui/MainWindowLink.h"

CDuneBNMstpRxDlg::CDuneBNMstpRxDlg(MainWindowLink& main, QWidget* parent)
    : CExchangeDialog(main, parent) {
    setWindowTitle(QStringLiteral("DuneBN MS/TP Check"));
    auto* body = new QVBoxLayout(this);
    body->addWidget(new QLabel(QStringLiteral("Requires a RS-485 connection to the Network Port\n"
                                              "on your DuneBN. And the MS/TP bitrate set to 9600."),
                               this));
    body->addWidget(new QLabel(QStringLiteral("Object Data:"), this));
    auto* list = Add(kObjectListId, new QListWidget(this));
    list->setMinimumSize(320, 260);
    body->addWidget(list);

    AddRetrieveAndClose(*body, kRetrieveId, kCloseId, [this] { Retrieve(); });
    // The list starts empty here and is cleared again at the start of each Retrieve.
    ClearRows(kObjectListId);
}

void CDuneBNMstpRxDlg::Retrieve() {
    // Someone else on the port (or a click pumped from our own readback)
    // would interleave two conversations.
    if (InExchange() || PortBusy() || CloseRequested()) return;
    Operation operation(*this);
    ClearRows(kObjectListId);
    const DriverContext context = Main().MakeDriverContext();
    // A missing online flag counts as offline, the same as a zero one.
    const bool online = context.onlineFlag && *context.onlineFlag != 0;
    lastEnd_ = vantrel::netproto::RunMstpReadback(
        context.port, online,
        [this](const std::string& line) { AddRow(kObjectListId, QString::fromStdString(line)); });
}

void CDuneBNMstpRxDlg::keyPressEvent(QKeyEvent* event) {
    // Escape cancels the dialog, as Close does, once no readback runs.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // reject goes through CloseNowOrLater, so during a run it only records the close for the
        // Operation to carry out; other keys go on to CIdDialog's handler, which swallows Enter.
        reject();
        return;
    }
    CExchangeDialog::keyPressEvent(event);
}
