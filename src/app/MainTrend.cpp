// View > Trend: the live trend pane, docked at the bottom of the window.
// Nothing of it exists until it is first shown.
#include <QAction>

#include "app/CTrendPane.h"
#include "app/CVantrelDlg.h"
#include "app/MenuCommands.h"

void CVantrelDlg::ShowTrend(bool show) {
    if (!trend_) {
        if (!show) return;
        vantrel::Clock* clock = clock_;
        trend_ = new CTrendPane(
            [clock] { return std::chrono::duration<double>(clock->now()).count(); }, this);
        addDockWidget(Qt::BottomDockWidgetArea, trend_);
        // Closing the pane by its own button unchecks the menu entry.
        // (Visibility also changes when the window is minimised; the menu
        // follows whether the pane is open, not whether it can be seen.)
        connect(trend_, &QDockWidget::visibilityChanged, this, [this] {
            if (QAction* action = CommandAction(kCmdTrend)) action->setChecked(!trend_->isHidden());
        });
    }
    trend_->setVisible(show);
    if (QAction* action = CommandAction(kCmdTrend)) action->setChecked(show);
}
