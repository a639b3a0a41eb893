// The main window's menu bar and the routing of its commands.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/AppTexts.h"
#include "app/CChangeHistoryDlg.h"
#include "app/CTrafficMonitor.h"
#include "app/CVantrelDlg.h"
#include "app/MenuCommands.h"
#include "app/ModelWindowTable.h"

// Files the action under its command number in commands_, so CommandAction can find it later, and
// routes its trigger to OnCommand with that number. A second add with the same number replaces the
// map entry, but the earlier action stays in its menu.
QAction* CVantrelDlg::AddCommand(QMenu& menu, int command, const QString& text) {
    QAction* action = menu.addAction(text);
    action->setData(command);
    commands_[command] = action;
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    return action;
}

void CVantrelDlg::BuildMenus() {
    QMenuBar* bar = menuBar();
    // The old menus and the command map are emptied together, so a rebuild leaves no lookup
    // pointing at an action from a menu that is gone.
    bar->clear();
    commands_.clear();

    QMenu* main = bar->addMenu(QStringLiteral("Main"));
    AddCommand(*main, kCmdReportDetails, QStringLiteral("Report Details..."));
    main->addSeparator();
    AddCommand(*main, kCmdExit, QStringLiteral("Exit"));

    QMenu* device = bar->addMenu(QStringLiteral("Device"));
    // One checkable entry per model in kModels. Only the Alder starts checked; UpdateDeviceMenu
    // later moves the check to the current model.
    for (const ModelInfo& m : kModels) {
        QAction* action = AddCommand(
            *device, m.command, QString::fromUtf8(m.name.data(), static_cast<int>(m.name.size())));
        action->setCheckable(true);
        action->setChecked(m.model == Model::Alder);
    }

    QMenu* configuration = bar->addMenu(QStringLiteral("Configuration"));
    AddCommand(*configuration, kCmdSetCommPort, QStringLiteral("Set Comm Port"));
    AddCommand(*configuration, kCmdParameters, QStringLiteral("Parameters"));
    // Alarm Status starts disabled. UpdateDeviceMenu enables it only when the current model's
    // binding reports alarms.
    AddCommand(*configuration, kCmdAlarmStatus, QStringLiteral("Alarm Status"))->setEnabled(false);

    QMenu* view = bar->addMenu(QStringLiteral("View"));
    // Both panes' check marks are set by ShowPane and OnPaneClosed, so they follow whether the
    // pane is open.
    AddCommand(*view, kCmdTrafficMonitor, QStringLiteral("Traffic Monitor"))->setCheckable(true);
    AddCommand(*view, kCmdTrend, QStringLiteral("Trend"))->setCheckable(true);
    AddCommand(*view, kCmdChangeHistory, QStringLiteral("Change History"));

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    AddCommand(*help, kCmdWwwSupport, QStringLiteral("WWW Tech Support"));
    AddCommand(*help, kCmdEmailSupport, QStringLiteral("Email Tech Support"));
    AddCommand(*help, kCmdUsersGuide, QStringLiteral("Users Guide"));
    // Linux windows have no menu of their own for it: the about entry goes
    // where Linux users look for it.
    AddAboutEntry(*help, AppText::kAboutMenu);
}

void CVantrelDlg::AddAboutEntry(QMenu& menu, const QString& text) {
    // Empty text adds nothing, not even the separator.
    if (text.isEmpty()) return;
    menu.addSeparator();
    // With AboutRole, Qt may move the entry into the application menu on platforms that have one.
    AddCommand(menu, kCmdAbout, text)->setMenuRole(QAction::AboutRole);
}

QAction* CVantrelDlg::CommandAction(int command) const {
    const auto it = commands_.find(command);
    // Null for a number never added, for example before BuildMenus has run. Callers test the
    // result.
    return it == commands_.end() ? nullptr : it->second;
}

// Checks the current model only (a triggered item checks itself, so this
// also undoes that for a selection that has to wait) and enables Alarm
// Status for the Cedar alone.
void CVantrelDlg::UpdateDeviceMenu() {
    // currentModel_ is compared with each model's command number, so exactly the matching entry
    // stays checked.
    for (const ModelInfo& m : kModels)
        if (QAction* action = CommandAction(m.command))
            action->setChecked(m.command == currentModel_);
    if (QAction* alarms = CommandAction(kCmdAlarmStatus))
        alarms->setEnabled(CurrentModel() && BindingOf(*CurrentModel()).can.alarms);
}

void CVantrelDlg::OnCommand(int command) {
    if (const auto model = ModelByCommand(command)) {
        // A model chosen while the line is busy is only recorded in deferred_. Its entry's check
        // mark is then put back on the current model.
        if (LineBusy()) {
            // Re-opening the port under a running exchange would cut it off.
            deferred_.select = *model;
            deferred_.reopen = false;
            UpdateDeviceMenu();
            return;
        }
        const ModelInfo& info = InfoOf(*model);
        // An idle line switches at once, using the model's command and index.
        SelectDevice(info.command, info.index);
        return;
    }
    switch (command) {
        case kCmdExit:
            close();
            break;
        case kCmdSetCommPort:
            OnSetCommPort();
            break;
        case kCmdParameters:
            OnParameters();
            break;
        case kCmdAbout:
            OnAbout();
            break;
        case kCmdTrafficMonitor:
            // Shows the monitor when none exists yet or it is hidden, and hides it otherwise.
            // ShowPane then sets the menu check to match.
            ShowTrafficMonitor(!TrafficMonitor() || TrafficMonitor()->isHidden());
            break;
        case kCmdTrend:
            // Uses the check state the triggered action has just toggled to.
            ShowTrend(CommandAction(kCmdTrend)->isChecked());
            break;
        case kCmdReportDetails:
            EditReportDetails(this, askReportDetails);
            break;
        case kCmdChangeHistory:
            RunChangeHistory(*this);
            break;
        case kCmdWwwSupport:
            OnWwwSupport();
            break;
        case kCmdEmailSupport:
            OnEmailSupport();
            break;
        case kCmdUsersGuide:
            OnUsersGuide();
            break;
        default:
            // Actions that come with the models (Alarm Status and the like).
            if (const auto model = CurrentModel())
                for (const PageAction& action : WindowEntryOf(*model).actions)
                    if (action.menuCommand == command) action.run(*this);
            break;
    }
}
