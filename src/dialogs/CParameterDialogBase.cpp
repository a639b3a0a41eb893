#include "dialogs/CParameterDialogBase.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/MainWindowLink.h"
#include "app/Services.h"
#include "devices/ReplyHelpers.h"
#include "dialogs/CTwoPaneStatusBar.h"
#include "serial/CSerialPort.h"

namespace {
const QString kIdle = QStringLiteral("Idle");
const QString kCommErrorText =
    QStringLiteral("Error Communicating to Module, Check Serial and Power Cables");
const QString kCommErrorCaption = QStringLiteral("Comm Error");
const QString kLoadCompleteText = QStringLiteral(
    "Parameters have been loaded. Press OK to check that values are as expected, then press "
    "EXIT to return to the main screen.");
const QString kLoadCompleteCaption = QStringLiteral("Load Complete");
}  // namespace

class CParameterDialogBase::Operation {
public:
    explicit Operation(CParameterDialogBase& dialog) : dialog_(dialog) {
        ++dialog_.operationDepth_;
    }
    ~Operation() {
        if (--dialog_.operationDepth_ == 0 && dialog_.closeRequested_) dialog_.CloseNowOrLater();
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

private:
    CParameterDialogBase& dialog_;
};

CParameterDialogBase::CParameterDialogBase(MainWindowLink& main, const QString& /*status0*/,
                                           const QString& status1, QWidget* parent)
    : CIdDialog(parent), main_(main) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(11, 11, 11, 11);
    outer->addLayout(content);

    body_ = new QVBoxLayout;
    content->addLayout(body_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const struct {
        int id;
        const char* caption;
        void (CParameterDialogBase::*action)();
    } kButtons[] = {
        {kSendId, "Send", &CParameterDialogBase::Send},
        {kRefreshId, "Refresh", nullptr},
        {kDefaultsId, "Defaults", &CParameterDialogBase::ApplyDefaults},
        {kExitId, "Exit", &CParameterDialogBase::Exit},
    };
    for (const auto& b : kButtons) {
        auto* button = Add(b.id, new QPushButton(QString::fromLatin1(b.caption), this));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        if (b.action)
            connect(button, &QPushButton::clicked, this, b.action);
        else
            connect(button, &QPushButton::clicked, this, [this] { Refresh(); });
    }
    ControlAs<QPushButton>(kExitId)->setDefault(true);
    content->addLayout(buttons);

    statusBar_ = new CTwoPaneStatusBar(this);
    outer->addWidget(statusBar_);
    statusBar_->SetPaneText(0, kIdle);
    statusBar_->SetPaneText(1, status1);
}

void CParameterDialogBase::FinishSetUp(KeyFieldSets keySets) {
    InstallKeyboardFilter(std::move(keySets));
    ApplyDefaults();
}

QString CParameterDialogBase::StatusText(int pane) const {
    return statusBar_->PaneText(pane);
}

int CParameterDialogBase::StatusPaneWidth(int pane) const {
    return statusBar_->PaneWidth(pane);
}

void CParameterDialogBase::SetStatus(const QString& text) {
    statusBar_->SetPaneText(0, text);
}

void CParameterDialogBase::SetButtonsEnabled(bool enabled) {
    for (int id : {kSendId, kRefreshId, kDefaultsId, kExitId}) Enable(id, enabled);
    for (int id : modalOpeners_) Enable(id, enabled);
}

void CParameterDialogBase::GreyDuringExchanges(int id) {
    modalOpeners_.push_back(id);
}

bool CParameterDialogBase::PortAvailable(const DriverContext& context) const {
    // Someone else's exchange on the port is never interleaved with ours.
    return context.port && (!context.port->InExchange() || holdingPort_);
}

int CParameterDialogBase::Refresh() {
    // The buttons are greyed during an exchange; this also covers a call
    // that arrives through a pumped event.
    if (InExchange()) return 1;
    Operation operation(*this);
    return ReadBack();
}

int CParameterDialogBase::ReadBack() {
    SetStatus(QStringLiteral("Retrieving Parameters"));
    SetButtonsEnabled(false);

    int result = kReadNoReply;
    const DriverContext context = Main().MakeDriverContext();
    if (PortAvailable(context)) {
        CSerialPort::ExchangeGuard guard(*context.port);
        for (int attempt = 0; attempt < 2 && result != kReadOk; ++attempt)
            result = ReadRecord(context);
    }
    if (result != kReadOk) {
        Messages().Show(this, kCommErrorText, kCommErrorCaption, MsgButtons::Ok, MsgIcon::None);
        SetButtonsEnabled(true);
        SetStatus(kIdle);
        return 1;
    }
    ShowParameters();
    SetButtonsEnabled(true);
    SetStatus(kIdle);
    return 0;
}

void CParameterDialogBase::Send() {
    if (InExchange()) return;
    SetStatus(QStringLiteral("Parameter Check"));
    if (const std::optional<QString> problem = CheckEntries()) {
        // These boxes have no caption of their own.
        Messages().Show(this, *problem, QString(), MsgButtons::Ok, MsgIcon::None);
        return;
    }
    Operation operation(*this);
    SetButtonsEnabled(false);
    CopyControlsToRecord();
    SetStatus(QStringLiteral("Sending Parameters"));

    const DriverContext context = Main().MakeDriverContext();
    int readBack = 1;
    if (PortAvailable(context)) {
        CSerialPort::ExchangeGuard guard(*context.port);
        holdingPort_ = true;
        WriteRecord(context);
        readBack = ReadBack();
        holdingPort_ = false;
    } else {
        readBack = ReadBack();
    }
    // Nobody waits for the confirmation of a dialog that is closing.
    if (readBack == 0 && !closeRequested_)
        Messages().Show(this, kLoadCompleteText, kLoadCompleteCaption, MsgButtons::Ok,
                        MsgIcon::None);
}

void CParameterDialogBase::Exit() {
    CloseNowOrLater();
}

void CParameterDialogBase::reject() {
    CloseNowOrLater();
}

void CParameterDialogBase::CloseNowOrLater() {
    if (InExchange()) {
        closeRequested_ = true;
        return;
    }
    closeRequested_ = false;
    done(QDialog::Accepted);
}

void CParameterDialogBase::closeEvent(QCloseEvent* event) {
    // The close box closes like Exit, but never under a running exchange.
    if (InExchange()) {
        event->ignore();
        closeRequested_ = true;
        return;
    }
    event->accept();
    CloseNowOrLater();
}

void CParameterDialogBase::showEvent(QShowEvent* event) {
    CIdDialog::showEvent(event);
    if (refreshScheduled_) return;
    refreshScheduled_ = true;
    // The first read runs once the dialog is on screen, so that a "Comm
    // Error" box appears over the factory values.
    QTimer::singleShot(0, this, [this] {
        Refresh();
        setUp_ = true;
    });
}
