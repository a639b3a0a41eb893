// View > Trend: the live trend pane, a window of its own beside the page.
// Nothing of it exists until it is first shown.
#include "app/CTrendPane.h"
#include "app/CVantrelDlg.h"
#include "app/MenuCommands.h"

void CVantrelDlg::ShowTrend(bool show) {
    if (!trend_) {
        if (!show) return;
        vantrel::Clock* clock = clock_;
        trend_ = new CTrendPane(
            [clock] { return std::chrono::duration<double>(clock->now()).count(); }, this);
        connect(trend_, &CPaneWindow::Closed, this, [this] { OnPaneClosed(*trend_, kCmdTrend); });
    }
    ShowPane(*trend_, kCmdTrend, show);
}
