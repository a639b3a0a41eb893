// View > Traffic Monitor: the pane, made when first asked for, docked under
// the page; the window keeps its fixed size around whatever is docked.
#include <QAction>
#include <QTimer>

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
        addDockWidget(Qt::BottomDockWidgetArea, monitor);
        auto refit = [this] { QTimer::singleShot(0, this, [this] { FitToPage(); }); };
        connect(monitor, &QDockWidget::topLevelChanged, this, refit);
        connect(monitor, &QDockWidget::visibilityChanged, this, [this, monitor, refit](bool) {
            if (QAction* item = CommandAction(kCmdTrafficMonitor))
                item->setChecked(!monitor->isHidden());
            refit();
        });
    }
    monitor->setVisible(show);
    if (QAction* item = CommandAction(kCmdTrafficMonitor)) item->setChecked(show);
}
