// View > Traffic Monitor: the pane, made when first asked for, as a window
// of its own beside the page, so the page keeps its fixed size.
#include "app/CTrafficMonitor.h"
#include "app/CVantrelDlg.h"
#include "app/MenuCommands.h"

CTrafficMonitor* CVantrelDlg::TrafficMonitor() const {
    return findChild<CTrafficMonitor*>(QString(), Qt::FindDirectChildrenOnly);
}

void CVantrelDlg::ShowTrafficMonitor(bool show) {
    CTrafficMonitor* monitor = TrafficMonitor();
    if (!monitor) {
        if (!show) return;
        monitor = new CTrafficMonitor(port_, this);
        connect(monitor, &CPaneWindow::Closed, this,
                [this, monitor] { OnPaneClosed(*monitor, kCmdTrafficMonitor); });
    }
    ShowPane(*monitor, kCmdTrafficMonitor, show);
}
