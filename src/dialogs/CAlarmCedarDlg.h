#pragma once
// The Cedar's alarm window: a live monitor that reads the alarm
// configuration once and then, every second, the two alarm status words and
// the flow rate, shown as lamps and countdowns. What it shows comes from
// CedarAlarmView, which the command line prints too.
#include <QColor>

#include "dialogs/CExchangeDialog.h"
#include "rules/CedarAlarmView.h"

class QGroupBox;

class CAlarmCedarDlg : public CExchangeDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 139;
    static constexpr int kTimerId = 288;
    static constexpr int kTimerPeriodMs = 1000;
    static constexpr int kExitId = 1;

    explicit CAlarmCedarDlg(MainWindowLink& main, QWidget* parent = nullptr);

    // The colour a lamp is painted in.
    static QColor LampQColour(LampColour colour);

    const CedarAlarmView& View() const { return view_; }
    // True once the first configuration read has run and the timer started.
    bool IsSetUp() const { return setUp_; }

protected:
    void Tick() override;
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* BuildStatusGroup(const QString& title, const CedarAlarmView::AlarmIds& ids);
    QGroupBox* BuildReferenceGroup(const QString& title, const CedarAlarmView::AlarmIds& ids);
    void SetUp();
    // Shows one control as the view has it.
    void Paint(int id);

    CedarAlarmView view_;
    bool setUpScheduled_ = false;
    bool setUp_ = false;
};
