#pragma once
// What every parameter dialog shares: the four buttons, the two-pane status
// bar, and the Refresh / Send / Defaults / Exit workflow around the model's
// own ShowParameters, ApplyDefaults and checks. The dialog's settings record
// is the model binding's (the one the command line's get and set use): a
// Refresh is its retrying read, a Send its write with every step the
// instrument needs around it.
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "devices/DriverContext.h"
#include "devices/RecordAccess.h"
#include "dialogs/CExchangeDialog.h"
#include "models/SettingsRecord.h"

class CTwoPaneStatusBar;
class QVBoxLayout;

// A setting a parameter dialog edits: the record's name for it, the control
// the user edits it in (an edit field for a number, a list for a list
// setting), and the name the dialog's messages give it (empty for none of
// its own).
struct EditedSetting {
    std::string_view field;
    QWidget* control;
    QString name;
};

// What a dialog says when the read of its record fails, and how its Send
// ends. How often the read is tried is the record's (ReadAttempts).
struct ParameterDialogPolicy {
    QString readFailureText =
        QStringLiteral("Error Communicating to Module, Check Serial and Power Cables");
    QString readFailureCaption = QStringLiteral("Comm Error");
    // Shows whatever a failed read left in the record (some instruments
    // answer in part); otherwise the controls keep what they showed.
    bool showRecordAfterFailedRead = false;
    // Says "Load Complete" after a Send whose read-back succeeded.
    bool confirmLoad = true;
    // Send shows "Sending Parameters" from its first step, and a refused
    // Send ends at "Idle" (rather than "Parameter Check" throughout).
    bool sendingFromFirstStep = false;
};

class CParameterDialogBase : public CExchangeDialog {
    Q_OBJECT
public:
    enum ButtonId { kExitId = 1, kRefreshId = 1032, kSendId = 1033, kDefaultsId = 1034 };
    // The K factor and offset fields have these ids in every dialog.
    enum FieldId { kKFactorId = 1035, kOffsetId = 1036 };
    // The settings-file and report buttons, shown once the dialog has
    // handed its record to the base.
    enum FileButtonId { kSaveFileId = 1190, kLoadFileId = 1191, kReportId = 1192 };

    // `status1` is the main window's second status text (the connection).
    CParameterDialogBase(MainWindowLink& main, const QString& status0, const QString& status1,
                         QWidget* parent);

    // Reads the instrument into the record and shows it: 0 done, 1 failed
    // (the failure box has been shown, the controls are unchanged unless the
    // policy shows the record anyway).
    int Refresh();
    // Checks the entries, writes them and reads them back.
    void Send();

    QString StatusText(int pane) const;
    int StatusPaneWidth(int pane) const;
    // True once the first Refresh after opening has run.
    bool IsSetUp() const { return setUp_; }
    const ParameterDialogPolicy& Policy() const { return policy_; }

    // "Save Parameters...": the settings as the controls hold them, to a
    // settings file. Nothing is sent.
    void SaveParameters();
    // "Load Parameters...": a settings file into the controls, with what it
    // changes against the instrument's values. Nothing is sent until Send.
    void LoadParameters();
    // "Print Report...": a one-page commissioning record as a PDF file.
    void PrintReport();

    // Each setting the dialog edits with the control that edits it, in the
    // order the dialog registered them; a setting packed from two lists
    // has a row for each.
    std::vector<EditedSetting> EditedSettings() const;

protected:
    // Pane 0 back to "Idle", for a model whose Send, stopped by its own
    // question or check, ends there rather than at "Parameter Check".
    void ShowIdle();
    // The area above the buttons, for the dialog's own groups.
    QVBoxLayout* Body() const { return body_; }
    // Last step of a dialog's constructor: keyboard filter, then the
    // factory values. Refresh follows when the dialog is first shown. Every
    // decimal field must read as a number before Send writes anything.
    void FinishSetUp(KeyFieldSets keySets);
    void SetPolicy(ParameterDialogPolicy policy) { policy_ = std::move(policy); }
    // The name a message about the field gives it ("K Factor").
    void NameField(int id, const QString& name);
    // The control `id` edits the record's setting `field` (a name from the
    // record's field table).
    void EditsSetting(std::string_view field, int id);

    virtual void ApplyDefaults() = 0;
    virtual void ShowParameters() = 0;
    // The message of the first failed entry check; none to go on. Runs once
    // every decimal field reads as a number.
    virtual std::optional<QString> CheckEntries() { return std::nullopt; }
    // A refusal of CheckEntries shown under its own caption (the other
    // refusals' boxes have none).
    std::optional<QString> CaptionedRefusal(const QString& text, const QString& caption) {
        entryCaption_ = caption;
        return text;
    }
    // The last word before anything is written, after the checks: a question
    // the user may answer Cancel. False stops the Send; the hook has said why.
    virtual bool ConfirmSend() { return true; }
    virtual void CopyControlsToRecord() = 0;
    // One full read of the settings record (one attempt of the retrying
    // read); a dialog adds its own bookkeeping around it.
    virtual int ReadRecord(const DriverContext& context);
    // The settings record's write with its steps; a dialog adds its own
    // bookkeeping (a progress bar) around it.
    virtual WriteResult WriteRecord(const DriverContext& context);
    // A write the record stopped before sending anything (a read it needs
    // first failed): says so and shows the record. Send then ends.
    virtual void WriteStopped(int result);
    // Around every read of Refresh and of Send's read-back: before the first
    // attempt, and after the last with its result (once any failure box has
    // been shown and the record shown).
    virtual void BeforeReadBack() {}
    virtual void AfterReadBack(int /*result*/) {}

    void showEvent(QShowEvent* event) override;

    // The settings record, from the model binding; null until the typed
    // base hands it over.
    SettingsRecord* Settings() const { return settings_.get(); }
    void TakeSettings(std::unique_ptr<SettingsRecord> settings);

    // Pane 0 of the status bar.
    void SetStatus(const QString& text);
    // True when the port is there and nobody else is talking on it.
    bool PortAvailable(const DriverContext& context) const;

private:
    void AddFileButtons(QVBoxLayout* content);
    // The record's values with the controls copied in; the record itself
    // is left as it was.
    std::vector<FieldValue> ValuesShown();
    // The first entry check that fails, as Send would find it.
    std::optional<QString> EntryProblem();
    // The message for the first decimal field whose text is not a number.
    std::optional<QString> CheckDecimalFields() const;
    // The message for the first setting changed from what the instrument
    // holds to a value it does not take (AllowedValues.h).
    std::optional<QString> CheckAllowedValues();
    // Refresh's steps, inside an operation already marked.
    int ReadBack();

    ParameterDialogPolicy policy_;
    CTwoPaneStatusBar* statusBar_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    std::set<int> decimalFields_;
    std::map<int, QString> fieldNames_;
    std::vector<std::pair<std::string_view, int>> editedSettings_;
    // The caption of the entry refusal last found; empty for none.
    QString entryCaption_;
    std::unique_ptr<SettingsRecord> settings_;
    // The settings record as the settings files and reports see it.
    RecordAccess* record_ = nullptr;
    // The values of the last successful read: what the instrument holds.
    std::vector<FieldValue> instrumentValues_;
    bool holdingPort_ = false;
    bool refreshScheduled_ = false;
    bool setUp_ = false;
};

// A parameter dialog over a settings record of one type: the model
// binding's record (`settings`, from BindingSettings), of which the dialog
// edits the typed record inside as `record_`.
template <class Record>
class CTypedParameterDialog : public CParameterDialogBase {
protected:
    CTypedParameterDialog(MainWindowLink& main, std::unique_ptr<SettingsRecord> settings,
                          const QString& status0, const QString& status1, QWidget* parent)
        : CParameterDialogBase(main, status0, status1, parent),
          record_(Adopt(std::move(settings))) {}

    Record& record_;

private:
    Record& Adopt(std::unique_ptr<SettingsRecord> settings) {
        Record* typed = TypedRecordOf<Record>(*settings);
        Q_ASSERT(typed);
        TakeSettings(std::move(settings));
        return *typed;
    }
};
