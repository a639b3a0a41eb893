#pragma once
// A dialog that talks to the instrument. Events are pumped while an exchange
// waits for the line, so a click, a key or the close box can arrive in the
// middle of one: this base marks the dialog's exchanges, greys the controls
// registered for it while one runs, holds a close back until the exchange has
// ended, and runs a periodic tick only while the port is free.
#include <chrono>
#include <functional>
#include <vector>

#include "dialogs/CIdDialog.h"

class MainWindowLink;
class QBoxLayout;
class QTimer;

class CExchangeDialog : public CIdDialog {
    Q_OBJECT
public:
    CExchangeDialog(MainWindowLink& main, QWidget* parent);

    // True while this dialog talks to the instrument.
    bool InExchange() const { return operationDepth_ > 0; }
    // Closes now, or once a running exchange has ended.
    void Exit();
    void reject() override;

    bool IsTicking() const;

protected:
    // Marks one of the dialog's exchanges for as long as it lives. The
    // outermost one greys the registered controls and, when it ends, brings
    // them back and carries out a close asked for meanwhile.
    class Operation {
    public:
        explicit Operation(CExchangeDialog& dialog);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        CExchangeDialog& dialog_;
    };

    // A control greyed while the dialog's exchanges run: buttons that start
    // another exchange, close the dialog or open a modal one (a modal dialog
    // opened by a pumped click would hold the exchange up until it closed).
    void GreyDuringExchanges(int id);
    void SetGreyedControlsEnabled(bool enabled);
    // The readback windows' button row: "Retrieve Parameters" running
    // `retrieve`, and "Close" (the default) ending the dialog through Exit.
    // Both are greyed while a run lasts, so a second run cannot start inside
    // the first and the dialog is not pulled from under it.
    void AddRetrieveAndClose(QBoxLayout& body, int retrieveId, int closeId,
                             std::function<void()> retrieve);

    // Runs Tick every `interval` from now until the dialog closes. A tick
    // that falls due while any exchange runs on the port is skipped.
    void StartTick(std::chrono::milliseconds interval);
    void StopTick();
    virtual void Tick() {}
    // What the timer calls: Tick unless the port or the dialog is busy.
    void OnTickDue();

    // True when anyone, this dialog or another, is talking on the port.
    bool PortBusy() const;
    bool CloseRequested() const { return closeRequested_; }

    void closeEvent(QCloseEvent* event) override;

    MainWindowLink& Main() const { return main_; }

private:
    void CloseNowOrLater();

    MainWindowLink& main_;
    std::vector<int> greyed_;
    QTimer* tick_ = nullptr;
    int operationDepth_ = 0;
    bool closeRequested_ = false;
};
