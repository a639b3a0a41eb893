// The View menu's panes as windows of their own: opened where they were
// last time, their place kept when they close or the program ends, and
// open again at the next start if they were open at the end of this one.
// The menu entries follow whether a pane is open (a minimised window
// changes nothing).
#include <QAction>

#include "app/CPaneWindow.h"
#include "app/CTrafficMonitor.h"
#include "app/CTrendPane.h"
#include "app/CVantrelDlg.h"
#include "app/MenuCommands.h"

void CVantrelDlg::ShowPane(CPaneWindow& pane, int command, bool show) {
    if (show) {
        pane.RestorePlace();
        pane.show();
        pane.raise();
    } else if (!pane.isHidden()) {
        pane.SavePlace();
        pane.hide();
    }
    CPaneWindow::SaveOpen(pane.SettingName(), show);
    if (QAction* item = CommandAction(command)) item->setChecked(show);
}

void CVantrelDlg::OnPaneClosed(CPaneWindow& pane, int command) {
    CPaneWindow::SaveOpen(pane.SettingName(), false);
    if (QAction* item = CommandAction(command)) item->setChecked(false);
}

void CVantrelDlg::RestorePanes() {
    if (CPaneWindow::WasOpen(CTrafficMonitor::kSettingName)) ShowTrafficMonitor(true);
    if (CPaneWindow::WasOpen(CTrendPane::kSettingName)) ShowTrend(true);
}

void CVantrelDlg::SavePanePlaces() const {
    for (const CPaneWindow* pane : {static_cast<const CPaneWindow*>(TrafficMonitor()),
                                    static_cast<const CPaneWindow*>(trend_)})
        if (pane && !pane->isHidden()) pane->SavePlace();
}
