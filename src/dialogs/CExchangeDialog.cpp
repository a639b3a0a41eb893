/*
 * Counts the dialog's running exchanges through Operation objects and greys the registered
 * controls while the count is above zero. Exit, reject and the close box all end in
 * CloseNowOrLater, which only records the request while an exchange runs. The outermost
 * Operation's destructor enables the controls again and then carries out that recorded close. The
 * tick timer is created on the first StartTick, and its handler skips ticks while any exchange
 * holds the port.
 */
#include "dialogs/CExchangeDialog.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>

#include "ui/MainWindowLink.h"
#include "serial/CSerialPort.h"

CExchangeDialog::Operation::Operation(CExchangeDialog& dialog) : dialog_(dialog) {
    // Only the step from depth 0 to 1 greys; nested Operations only raise the count.
    if (dialog_.operationDepth_++ == 0) dialog_.SetGreyedControlsEnabled(false);
}

CExchangeDialog::Operation::~Operation() {
    // Inner Operations only lower the count; the outermost one restores the controls.
    if (--dialog_.operationDepth_ != 0) return;
    dialog_.SetGreyedControlsEnabled(true);
    // The depth is 0 by now, so CloseNowOrLater closes at once instead of deferring again.
    if (dialog_.closeRequested_) dialog_.CloseNowOrLater();
}

CExchangeDialog::CExchangeDialog(MainWindowLink& main, QWidget* parent)
    : CIdDialog(parent), main_(main) {}

void CExchangeDialog::GreyDuringExchanges(int id) {
    greyed_.push_back(id);
}

void CExchangeDialog::AddRetrieveAndClose(QBoxLayout& body, int retrieveId, int closeId,
                                          std::function<void()> retrieve) {
    auto* buttons = new QHBoxLayout;
    auto* run = Add(retrieveId, new QPushButton(QStringLiteral("Retrieve Parameters"), this));
    connect(run, &QPushButton::clicked, this, std::move(retrieve));
    buttons->addWidget(run);
    buttons->addStretch();
    auto* close = Add(closeId, new QPushButton(QStringLiteral("Close"), this));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] { Exit(); });
    buttons->addWidget(close);
    body.addLayout(buttons);
    GreyDuringExchanges(retrieveId);
    GreyDuringExchanges(closeId);
}

void CExchangeDialog::SetGreyedControlsEnabled(bool enabled) {
    for (int id : greyed_) Enable(id, enabled);
}

bool CExchangeDialog::PortBusy() const {
    const DriverContext context = main_.MakeDriverContext();
    // False when the main window has no port.
    return context.port && context.port->InExchange();
}

void CExchangeDialog::StartTick(std::chrono::milliseconds interval) {
    // Created once and reused; a later StartTick only restarts the timer with the new interval.
    if (!tick_) {
        tick_ = new QTimer(this);
        connect(tick_, &QTimer::timeout, this, &CExchangeDialog::OnTickDue);
    }
    tick_->start(interval);
}

void CExchangeDialog::StopTick() {
    if (tick_) tick_->stop();
}

bool CExchangeDialog::IsTicking() const {
    return tick_ && tick_->isActive();
}

void CExchangeDialog::OnTickDue() {
    // A tick pumped from inside a read would interleave two exchanges on the
    // port; a closing dialog has nothing left to show.
    if (InExchange() || PortBusy() || closeRequested_) return;
    Tick();
}

void CExchangeDialog::Exit() {
    CloseNowOrLater();
}

void CExchangeDialog::reject() {
    CloseNowOrLater();
}

void CExchangeDialog::CloseNowOrLater() {
    if (InExchange()) {
        closeRequested_ = true;
        return;
    }
    // Cleared so the flag only ever stands for a close still waiting.
    closeRequested_ = false;
    StopTick();
    // Accepted even for Escape and the close box, since reject also ends here.
    done(QDialog::Accepted);
}

void CExchangeDialog::closeEvent(QCloseEvent* event) {
    // The close box closes like Exit, but never under a running exchange.
    if (InExchange()) {
        // Ignoring the event keeps the window open; the outermost Operation closes it later.
        event->ignore();
        closeRequested_ = true;
        return;
    }
    event->accept();
    CloseNowOrLater();
}
