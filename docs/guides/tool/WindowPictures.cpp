/*
 * Takes the guides' pictures from a real main window in demo mode, run against a virtual clock,
 * with a port catalog of one port and message boxes sent to a recording service. For each table
 * entry it switches to the model's page, picks the device-type row, polls once and grabs either
 * the main window or the modal window the menu command opens. Then it opens the traffic monitor
 * and trend panes beside the Dune's page. The pump hook and message service are set for the run
 * and reset to null once the window is destroyed; a picture that could not be taken is stored as a
 * null image and makes the result false.
 */
#include "WindowPictures.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "app/CTrafficMonitor.h"
#include "app/CTrendPane.h"
#include "app/CVantrelDlg.h"
#include "app/MenuCommands.h"
#include "app/pages/CPageView.h"
#include "platform/Clock.h"
#include "serial/PortCatalog.h"
#include "serial/PumpMessages.h"
#include "ui/Services.h"

namespace {

// One line per picture: the model, the row of its page's device-type list
// (-1: the page's first), and the menu command whose window is pictured
// (0: the main window after a poll).
struct PictureSpec {
    // The key the Markdown refers to as picture:NAME.
    const char* name;
    Model model;
    int option;
    int command;
};

// Each name must be unique: it is the key in the picture map, and a repeated name would overwrite
// the earlier picture.
constexpr PictureSpec kPictures[] = {
    {"alder-page", Model::Alder, -1, 0},
    {"alder-parameters", Model::Alder, -1, kCmdParameters},
    {"birch-page", Model::Birch, -1, 0},
    {"birch-parameters", Model::Birch, -1, kCmdParameters},
    {"cedar-page", Model::Cedar, -1, 0},
    {"cedar-parameters", Model::Cedar, -1, kCmdParameters},
    {"cedar-alarms", Model::Cedar, -1, kCmdAlarmStatus},
    {"fern-page", Model::Fern, -1, 0},
    {"fern-parameters", Model::Fern, -1, kCmdParameters},
    {"dune-page", Model::Dune, 0, 0},
    {"dune-parameters", Model::Dune, 0, kCmdParameters},
    {"dune-n2-page", Model::Dune, 1, 0},
    {"dune-n2-parameters", Model::Dune, 1, kCmdParameters},
    {"dune-lw-page", Model::Dune, 2, 0},
    {"dune-lw-parameters", Model::Dune, 2, kCmdParameters},
    {"dune-bn-page", Model::Dune, 3, 0},
    {"dune-bn-parameters", Model::Dune, 3, kCmdParameters},
    {"dune-mb-page", Model::Dune, 4, 0},
    {"dune-mb-parameters", Model::Dune, 4, kCmdParameters},
    {"dune-net-parameters", Model::Dune, 5, kCmdParameters},
    {"eskar-page", Model::Eskar, 0, 0},
    {"eskar-sensor-parameters", Model::Eskar, 0, kCmdParameters},
    {"eskar-pulse-parameters", Model::Eskar, 1, kCmdParameters},
    {"eskar-freq-parameters", Model::Eskar, 2, kCmdParameters},
    {"grove-page", Model::Grove, -1, 0},
    {"grove-parameters", Model::Grove, -1, kCmdParameters},
    {"grovebattery-page", Model::GroveBattery, -1, 0},
    {"grovebattery-parameters", Model::GroveBattery, -1, kCmdParameters},
};

// COM1 is there; demo mode puts the simulator behind it.
class OnePort final : public PortCatalog {
public:
    // Only port 1 is listed and only it has a path; AssignPath refuses every path with -1.
    std::vector<std::uint32_t> List() override { return {1}; }
    std::string PathOf(int port) override { return port == 1 ? "/dev/ttyS0" : ""; }
    int AssignPath(const std::string&) override { return -1; }
};

// Pictures the modal window `command` opens, once it has been up, with no
// exchange running, for a few turns of the event loop (its first read runs
// from the loop just after it shows). Closes it.
QImage PictureOfModal(CVantrelDlg& window, int command) {
    QImage picture;
    int quietTurns = 0;
    // OnCommand runs the modal window's own event loop, so these timer checks happen while it is
    // up.
    QTimer poller;
    poller.setInterval(20);
    QObject::connect(&poller, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // No modal window yet, or an exchange in progress, restarts the count, so the picture
        // waits for the window's reads to finish.
        if (!dialog || window.Port().InExchange()) {
            quietTurns = 0;
            return;
        }
        // Four quiet ticks in a row, about 80 ms at 20 ms each, before the grab.
        if (++quietTurns < 4) return;
        poller.stop();
        picture = dialog->grab().toImage();
        // Closing the dialog ends its loop, so OnCommand returns.
        dialog->close();
    });
    poller.start();
    window.OnCommand(command);
    // If the command opened no modal window, picture stays null and the caller reports it.
    poller.stop();
    return picture;
}

// Pictures the pane the View menu's `command` opens, at its default size,
// after a minute of polls; closes it again.
QImage PictureOfPane(CVantrelDlg& window, vantrel::VirtualClock& clock, int command) {
    QAction* item = window.CommandAction(command);
    if (!item) return {};
    item->trigger();
    // 12 polls, 5 s apart on the virtual clock, make the minute of data.
    for (int i = 0; i < 12; ++i) {
        clock.sleep(std::chrono::seconds(5));
        window.OnPollButton();
        QCoreApplication::processEvents();
    }
    QWidget* pane = nullptr;
    // Only the traffic monitor and the trend have a pane here; any other command gives a null
    // picture. The monitor is refreshed so it shows the traffic of the polls.
    if (command == kCmdTrafficMonitor && window.TrafficMonitor()) {
        window.TrafficMonitor()->Refresh();
        pane = window.TrafficMonitor();
    } else if (command == kCmdTrend) {
        pane = window.TrendPane();
    }
    QCoreApplication::processEvents();
    const QImage picture = pane ? pane->grab().toImage() : QImage();
    // The second trigger of the same action closes the pane it opened.
    item->trigger();
    return picture;
}

}  // namespace

bool TakeWindowPictures(std::map<QString, QImage>& pictures) {
    vantrel::VirtualClock clock;
    RecordingMessageService boxes;
    SetMessageService(&boxes);
    // While this hook is set, a message pump runs the Qt event loop.
    vantrel::SetPumpMessagesHook([] { QCoreApplication::processEvents(); });

    MainWindowEnvironment env;
    env.clock = &clock;
    env.ports = std::make_shared<OnePort>();
    env.demo = true;
    bool ok = true;
    {
        // The window lives in this block, so it is destroyed before the hook and message service
        // are reset below.
        CVantrelDlg window(env);
        window.OnInitDialog();
        window.show();
        for (const PictureSpec& shot : kPictures) {
            // InfoOf(model).command is the menu command that switches to the model's page.
            window.OnCommand(InfoOf(shot.model).command);
            // With -1 the device-type list is left as it is.
            if (shot.option >= 0)
                window.Page().SelectOption(QStringLiteral("ProtocolSelect"), shot.option);
            // One poll fills the page with the simulator's readings before the picture.
            window.OnPollButton();
            QCoreApplication::processEvents();
            const QImage picture =
                shot.command == 0 ? window.grab().toImage() : PictureOfModal(window, shot.command);
            if (picture.isNull()) {
                std::fprintf(stderr, "make_guides: no picture of %s\n", shot.name);
                ok = false;
            }
            // Stored even when null, so WritePdfGuide fails a guide that uses it.
            pictures[QString::fromLatin1(shot.name)] = picture;
        }
        // The panes, beside the Dune's page.
        window.OnCommand(InfoOf(Model::Dune).command);
        // Row 0 of the list picks the first Dune device type.
        window.Page().SelectOption(QStringLiteral("ProtocolSelect"), 0);
        for (const auto& [name, command] :
             {std::pair{"traffic-monitor", kCmdTrafficMonitor}, std::pair{"trend", kCmdTrend}}) {
            const QImage picture = PictureOfPane(window, clock, command);
            if (picture.isNull()) {
                std::fprintf(stderr, "make_guides: no picture of %s\n", name);
                ok = false;
            }
            pictures[QString::fromLatin1(name)] = picture;
        }
        // Texts of the message boxes are printed as notes; they do not change the result.
        for (const auto& box : boxes.boxes)
            std::fprintf(stderr, "make_guides: note: a box said \"%s\"\n", qPrintable(box.text));
    }
    vantrel::SetPumpMessagesHook(nullptr);
    SetMessageService(nullptr);
    return ok;
}
