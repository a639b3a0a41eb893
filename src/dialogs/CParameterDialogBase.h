#pragma once
// What every parameter dialog shares: the four buttons, the two-pane status
// bar, and the Refresh / Send / Defaults / Exit workflow around the model's
// own ShowParameters, ApplyDefaults, checks and driver calls.
#include <QString>
#include <optional>
#include <vector>

#include "devices/DriverContext.h"
#include "dialogs/CIdDialog.h"

class CTwoPaneStatusBar;
class MainWindowLink;
class QVBoxLayout;

class CParameterDialogBase : public CIdDialog {
    Q_OBJECT
public:
    enum ButtonId { kExitId = 1, kRefreshId = 1032, kSendId = 1033, kDefaultsId = 1034 };
    // The K factor and offset fields have these ids in every dialog.
    enum FieldId { kKFactorId = 1035, kOffsetId = 1036 };

    // `status1` is the main window's second status text (the connection).
    CParameterDialogBase(MainWindowLink& main, const QString& status0, const QString& status1,
                         QWidget* parent);

    // Reads the instrument into the record and shows it: 0 done, 1 failed
    // (the "Comm Error" box has been shown, the controls are unchanged).
    int Refresh();
    // Checks the entries, writes them and reads them back.
    void Send();
    // Closes now, or once a running exchange has ended.
    void Exit();

    QString StatusText(int pane) const;
    int StatusPaneWidth(int pane) const;
    // True while Refresh or Send talks to the instrument.
    bool InExchange() const { return operationDepth_ > 0; }
    // True once the first Refresh after opening has run.
    bool IsSetUp() const { return setUp_; }

    void reject() override;

protected:
    // The area above the buttons, for the dialog's own groups.
    QVBoxLayout* Body() const { return body_; }
    // Last step of a dialog's constructor: keyboard filter, then the
    // factory values. Refresh follows when the dialog is first shown.
    void FinishSetUp(KeyFieldSets keySets);
    // A button that opens a modal dialog: greyed with the four buttons, since
    // a click pumped in the middle of a read would hold the exchange up until
    // that dialog closed.
    void GreyDuringExchanges(int id);

    virtual void ApplyDefaults() = 0;
    virtual void ShowParameters() = 0;
    // The message of the first failed entry check; none to go on.
    virtual std::optional<QString> CheckEntries() { return std::nullopt; }
    virtual void CopyControlsToRecord() = 0;
    // One ReadAll of the model's driver into the record.
    virtual int ReadRecord(const DriverContext& context) = 0;
    virtual void WriteRecord(const DriverContext& context) = 0;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    MainWindowLink& Main() const { return main_; }

private:
    // Marks an exchange; a close asked for meanwhile happens when the
    // outermost one ends.
    class Operation;
    void SetButtonsEnabled(bool enabled);
    void SetStatus(const QString& text);
    void CloseNowOrLater();
    bool PortAvailable(const DriverContext& context) const;
    // Refresh's steps, inside an operation already marked.
    int ReadBack();

    MainWindowLink& main_;
    CTwoPaneStatusBar* statusBar_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    std::vector<int> modalOpeners_;
    int operationDepth_ = 0;
    bool closeRequested_ = false;
    bool holdingPort_ = false;
    bool refreshScheduled_ = false;
    bool setUp_ = false;
};
