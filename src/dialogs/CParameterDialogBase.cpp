/*
 * Runs the workflow shared by parameter dialogs around a settings record handed over by
 * TakeSettings. The constructor lays out a body for the model's controls, the file buttons, four
 * buttons and a two-pane status bar. The first show schedules a Refresh. Refresh and Send's
 * read-back share ReadBack, which reads with retries and keeps each successful read's values for
 * CheckAllowedValues. Send runs the entry checks, ConfirmSend and CopyControlsToRecord, then
 * writes with a journal entry and reads back while still holding the port.
 */
#include "dialogs/CParameterDialogBase.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "devices/ReadRetry.h"
#include "devices/ReplyHelpers.h"
#include "dialogs/CTwoPaneStatusBar.h"
#include "dialogs/SendJournal.h"
#include "rules/EntryChecks.h"
#include "rules/NumberText.h"
#include "serial/CSerialPort.h"
#include "settingsfile/ConfigSnapshot.h"
#include "ui/MainWindowLink.h"
#include "ui/Services.h"

namespace {
const QString kIdle = QStringLiteral("Idle");
const QString kLoadCompleteText = QStringLiteral(
    "Parameters have been loaded. Press OK to check that values are as expected, then press "
    "EXIT to return to the main screen.");
const QString kLoadCompleteCaption = QStringLiteral("Load Complete");
const QString kWriteFailedText = QStringLiteral("Unable To Communicate, Check Power & Cable");
const QString kCommErrorText =
    QStringLiteral("Error Communicating to Module, Check Serial and Power Cables");
}  // namespace

// status0 is unused: pane 0 always starts at "Idle", and pane 1 shows status1.
CParameterDialogBase::CParameterDialogBase(MainWindowLink& main, const QString& /*status0*/,
                                           const QString& status1, QWidget* parent)
    : CExchangeDialog(main, parent) {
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
    // Refresh gets no member pointer because it returns int, not void; the loop connects it
    // through a lambda instead.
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
        GreyDuringExchanges(b.id);
        if (b.action)
            connect(button, &QPushButton::clicked, this, b.action);
        else
            connect(button, &QPushButton::clicked, this, [this] { Refresh(); });
    }
    ControlAs<QPushButton>(kExitId)->setDefault(true);
    // The file buttons go into content before the button row, so they sit above it.
    AddFileButtons(content);
    content->addLayout(buttons);

    statusBar_ = new CTwoPaneStatusBar(this);
    outer->addWidget(statusBar_);
    statusBar_->SetPaneText(0, kIdle);
    statusBar_->SetPaneText(1, status1);

    NameField(kKFactorId, DialogText(kKFactorName));
    NameField(kOffsetId, DialogText(kOffsetName));
}

void CParameterDialogBase::FinishSetUp(KeyFieldSets keySets) {
    // Copied before keySets is moved into the filter; CheckDecimalFields walks this copy.
    decimalFields_ = keySets.decimal;
    InstallKeyboardFilter(std::move(keySets));
    // Run from a derived constructor's body, ApplyDefaults dispatches to that class's override, so
    // the factory values show before any read.
    ApplyDefaults();
}

QString CParameterDialogBase::StatusText(int pane) const {
    return statusBar_->PaneText(pane);
}

int CParameterDialogBase::StatusPaneWidth(int pane) const {
    return statusBar_->PaneWidth(pane);
}

void CParameterDialogBase::ShowIdle() {
    SetStatus(kIdle);
}

void CParameterDialogBase::SetStatus(const QString& text) {
    statusBar_->SetPaneText(0, text);
}

void CParameterDialogBase::NameField(int id, const QString& name) {
    fieldNames_[id] = name;
}

void CParameterDialogBase::EditsSetting(std::string_view field, int id) {
    editedSettings_.emplace_back(field, id);
}

std::vector<EditedSetting> CParameterDialogBase::EditedSettings() const {
    std::vector<EditedSetting> edited;
    // A setting whose control has no NameField entry gets an empty name.
    for (const auto& [field, id] : editedSettings_) {
        const auto name = fieldNames_.find(id);
        edited.push_back(
            {field, Control(id), name != fieldNames_.end() ? name->second : QString()});
    }
    return edited;
}

std::optional<QString> CParameterDialogBase::CheckDecimalFields() const {
    // Ids are visited in ascending order and the first failure wins: "abc" in the K factor field
    // gives the message for "K Factor", while an unnamed field gives the one for "Entry".
    for (int id : decimalFields_) {
        // A field the dialog hides is not the user's to correct.
        if (!IsShown(id) || ParseNumberText(Text(id).toStdString())) continue;
        const auto name = fieldNames_.find(id);
        const std::string fieldName =
            name != fieldNames_.end() ? name->second.toStdString() : std::string("Entry");
        return QString::fromStdString(NotANumberMessage(fieldName));
    }
    return std::nullopt;
}

void CParameterDialogBase::TakeSettings(std::unique_ptr<SettingsRecord> settings) {
    settings_ = std::move(settings);
    // record_ views the same object through RecordAccess; settings_ keeps ownership.
    record_ = settings_.get();
    for (int id : {kSaveFileId, kLoadFileId, kReportId}) Control(id)->setVisible(true);
}

int CParameterDialogBase::ReadRecord(const DriverContext& context) {
    // Without a record the read counts as no reply, so Refresh takes its failure path.
    return settings_ ? settings_->ReadAll(context) : kReadNoReply;
}

WriteResult CParameterDialogBase::WriteRecord(const DriverContext& context) {
    if (!settings_) return {};
    return settings_->Write(context, NoProgress());
}

void CParameterDialogBase::WriteStopped(int /*result*/) {
    Messages().Show(this, kCommErrorText, QStringLiteral("Comm Error"), MsgButtons::Ok,
                    MsgIcon::None);
    ShowParameters();
}

// holdingPort_ lets Send's own read-back through while Send's guard has the port marked as in an
// exchange.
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
    SetGreyedControlsEnabled(false);

    int result = kReadNoReply;
    const DriverContext context = Main().MakeDriverContext();
    // Runs even when the port is not free, so each AfterReadBack below has a matching
    // BeforeReadBack.
    BeforeReadBack();
    // When the port is not free, result stays kReadNoReply and the failure path runs without
    // touching the line.
    if (PortAvailable(context)) {
        CSerialPort::ExchangeGuard guard(*context.port, "Refresh");
        result = ReadWithRetry([&] { return ReadRecord(context); },
                               settings_ ? settings_->ReadAttempts() : 1);
        context.port->SetExchangeResult(result);
    }
    if (result != kReadOk) {
        Messages().Show(this, policy_.readFailureText, policy_.readFailureCaption, MsgButtons::Ok,
                        MsgIcon::None);
        if (policy_.showRecordAfterFailedRead) ShowParameters();
        AfterReadBack(result);
        SetGreyedControlsEnabled(true);
        SetStatus(kIdle);
        return 1;
    }
    // Only a successful read replaces the instrument values, so after a failed read the values of
    // the last good read stay the comparison base.
    if (record_) instrumentValues_ = FieldValues(*record_);
    ShowParameters();
    AfterReadBack(result);
    SetGreyedControlsEnabled(true);
    SetStatus(kIdle);
    return 0;
}

std::optional<QString> CParameterDialogBase::CheckAllowedValues() {
    if (!record_) return std::nullopt;
    bool any = false;
    // The first pass only asks whether any setting has allowed values; if none has, no values are
    // taken from the controls.
    for (std::size_t i = 0; i < record_->FieldCount() && !any; ++i)
        any = record_->IsSetting(i) && record_->HasAllowedValues(i);
    if (!any) return std::nullopt;
    const std::vector<FieldValue> shown = ValuesShown();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!record_->IsSetting(i)) continue;
        // What the instrument holds goes back as it is, listed or not.
        if (i < instrumentValues_.size() && instrumentValues_[i] == shown[i]) continue;
        if (const auto why = record_->AllowedRefusal(i, shown[i]))
            return QString::fromStdString(std::string(record_->FieldName(i)) + " " +
                                          FieldValueText(shown[i]) + ": " + *why);
    }
    return std::nullopt;
}

std::optional<QString> CParameterDialogBase::EntryProblem() {
    // Cleared first, so a caption from an earlier check never reaches a refusal that has none.
    entryCaption_.clear();
    // The model's CheckEntries runs only once every decimal text parses, and the allowed values
    // come last; the first message found stops the rest.
    std::optional<QString> problem = CheckDecimalFields();
    if (!problem) problem = CheckEntries();
    if (!problem) problem = CheckAllowedValues();
    return problem;
}

void CParameterDialogBase::Send() {
    if (InExchange()) return;
    SetStatus(policy_.sendingFromFirstStep ? QStringLiteral("Sending Parameters")
                                           : QStringLiteral("Parameter Check"));
    if (const auto problem = EntryProblem()) {
        // These boxes have no caption of their own unless the check gave one.
        Messages().Show(this, *problem, entryCaption_, MsgButtons::Ok, MsgIcon::None);
        if (policy_.sendingFromFirstStep) SetStatus(kIdle);
        return;
    }
    if (!ConfirmSend()) {
        // Stopped by a question or a check of the model's own: nothing runs,
        // and pane 0 keeps "Parameter Check" as after any failed check.
        return;
    }
    // Greys the buttons until the read-back has ended.
    Operation operation(*this);
    // The controls reach the record only after every check and the confirmation have passed.
    CopyControlsToRecord();
    SetStatus(QStringLiteral("Sending Parameters"));

    const DriverContext context = Main().MakeDriverContext();
    int readBack = 1;
    if (PortAvailable(context)) {
        CSerialPort::ExchangeGuard guard(*context.port, "Send");
        // Every way out of this branch clears the flag again.
        holdingPort_ = true;
        // The change journal has the intent on disk before the first byte.
        std::optional<SendJournal> journal;
        if (settings_) {
            journal.emplace(Main(), *settings_);
            journal->Begin();
        }
        const WriteResult written = WriteRecord(context);
        // Nothing was sent, so no read-back follows and the journal entry closes as not done.
        if (written.stoppedBeforeWrite) {
            if (journal) journal->Finish("stopped before the write", false);
            WriteStopped(written.result);
            holdingPort_ = false;
            SetStatus(kIdle);
            return;
        }
        // A refused write is said before the read-back shows what the
        // instrument holds now.
        if (written.result != 0)
            Messages().Show(this, kWriteFailedText, QStringLiteral("Error"), MsgButtons::Ok,
                            MsgIcon::None);
        // The read-back runs even after a refused write, so the controls show what the instrument
        // now holds.
        readBack = ReadBack();
        if (journal)
            journal->Finish(written.result != 0 ? "failed: the instrument refused the write"
                            : readBack == 0     ? "done"
                                                : "written, but the read-back failed",
                            readBack == 0);
        holdingPort_ = false;
    } else {
        // Nothing is written here; ReadBack checks the port again and reports its own failure.
        readBack = ReadBack();
    }
    // Nobody waits for the confirmation of a dialog that is closing.
    if (readBack == 0 && policy_.confirmLoad && !CloseRequested())
        Messages().Show(this, kLoadCompleteText, kLoadCompleteCaption, MsgButtons::Ok,
                        MsgIcon::None);
}

void CParameterDialogBase::showEvent(QShowEvent* event) {
    CIdDialog::showEvent(event);
    // Only the first show schedules a read; showing the dialog again does not refresh it.
    if (refreshScheduled_) return;
    refreshScheduled_ = true;
    // The first read runs once the dialog is on screen, so that a "Comm
    // Error" box appears over the factory values.
    QTimer::singleShot(0, this, [this] {
        Refresh();
        // Set once Refresh has returned, whatever its result.
        setUp_ = true;
    });
}
