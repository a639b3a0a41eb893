// vantrel-soak: runs the main window (the application and window objects
// the program itself uses) against vantrel-sim on a pseudo-terminal for a
// given time, with the simulator's faults on a schedule, and prints what it
// measured; the last line holds the figures as key=value pairs. Exit status
// 0 when every figure is within its threshold, 1 when one is not, 2 when the
// run could not start. bench/soak.sh is the usual way to start it.
#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "BoxCounter.h"
#include "QtCensus.h"
#include "SimProcess.h"
#include "SoakRun.h"
#include "app/CVantrelApp.h"
#include "app/CVantrelDlg.h"
#include "platform/CSettingsKey.h"
#include "platform/PortMap.h"

namespace {

// Options for the soak run itself, plus the simulator's path, the link it serves and where its
// output goes; without --sim-log that output is discarded.
struct Arguments {
    soak::SoakOptions options;
    std::string sim;
    std::string link;
    std::string simLog = "/dev/null";
    int trafficExchanges = 0;  // 0: the window's own setting
};

void Usage() {
    std::fprintf(
        stderr,
        "usage: vantrel-soak --sim PATH --link PATH [--seconds N] [--phase-seconds N]\n"
        "       [--sample-seconds N] [--warmup-seconds N] [--sim-log FILE]\n"
        "       [--stall-limit-ms X] [--own-stall-limit-ms X] [--wall-stall-limit-ms X]\n"
        "       [--rss-slope-limit KIB_PER_HOUR] [--rss-growth-limit KIB]\n"
        "       [--object-growth-limit N] [--traffic-exchanges N]\n"
        "The stall limit is for the CPU the program spends holding the event loop between\n"
        "two ticks of a 5 ms timer; the own limit adds blocking calls (and a virtual\n"
        "machine's pauses), the wall limit everything. A negative limit is not checked.\n"
        "--traffic-exchanges sets the TrafficExchanges setting (the exchanges the Traffic\n"
        "Monitor keeps) before the window opens.\n"
        "Run it on a display (QT_QPA_PLATFORM=offscreen\n"
        "will do) with HOME pointing at a scratch folder: the window stores its settings.\n");
}

// Every option takes exactly one value. An unknown option, or an option left without a value,
// fails the whole parse. Numbers go through atoi and atof, so a non-numeric value reads as 0:
// "--seconds abc" is then refused by the final check.
bool Parse(int argc, char** argv, Arguments& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Checked before the value is taken, so a trailing option never reads past argv.
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        soak::SoakOptions& o = a.options;
        if (arg == "--sim")
            a.sim = value;
        else if (arg == "--link")
            a.link = value;
        else if (arg == "--sim-log")
            a.simLog = value;
        else if (arg == "--seconds")
            o.seconds = std::atoi(value);
        else if (arg == "--phase-seconds")
            o.phaseSeconds = std::atoi(value);
        else if (arg == "--sample-seconds")
            o.sampleSeconds = std::atoi(value);
        else if (arg == "--warmup-seconds")
            o.warmupSeconds = std::atoi(value);
        else if (arg == "--stall-limit-ms")
            o.stallLimitMs = std::atof(value);
        else if (arg == "--own-stall-limit-ms")
            o.ownStallLimitMs = std::atof(value);
        else if (arg == "--wall-stall-limit-ms")
            o.wallStallLimitMs = std::atof(value);
        else if (arg == "--rss-slope-limit")
            o.rssSlopeLimitKiBPerH = std::atof(value);
        else if (arg == "--rss-growth-limit")
            o.rssGrowthLimitKiB = std::atof(value);
        else if (arg == "--object-growth-limit")
            o.objectGrowthLimit = std::atol(value);
        else if (arg == "--traffic-exchanges")
            a.trafficExchanges = std::atoi(value);
        else
            return false;
    }
    // Only these values are checked. The warmup and the limits are taken as given, since a
    // negative limit means "not checked".
    return !a.sim.empty() && !a.link.empty() && a.options.seconds > 0 && a.trafficExchanges >= 0 &&
           a.options.phaseSeconds > 0 && a.options.sampleSeconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!Parse(argc, argv, arguments)) {
        Usage();
        return 2;
    }
    // Before the first QObject, so that every one is counted.
    if (!soak::InstallQtCensus())
        std::fprintf(stderr,
                     "vantrel-soak: no object hooks in this Qt; objects and timers "
                     "are not counted\n");

    // The instrument is there before the window opens its port.
    soak::SimProcess sim(arguments.sim, {"--model", soak::kSimModel}, arguments.link,
                         arguments.simLog);
    if (!sim.Start({})) {
        std::fprintf(stderr, "vantrel-soak: cannot start %s\n", arguments.sim.c_str());
        return 2;
    }
    // At most 300 waits of 10 ms, so the simulator gets about three seconds to start serving the
    // link.
    for (int i = 0; i < 300 && !sim.Serving(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!sim.Serving()) {
        std::fprintf(stderr, "vantrel-soak: %s does not serve %s\n", arguments.sim.c_str(),
                     arguments.link.c_str());
        return 2;
    }

    // Built only once the simulator serves, so the port the window opens already has an instrument
    // behind it.
    QApplication app(argc, argv);
    // On Unix, QApplication sets the locale from the environment; putting LC_NUMERIC back to "C"
    // keeps '.' as the decimal point in the printed figures.
    std::setlocale(LC_NUMERIC, "C");
    soak::BoxCounter boxes;
    // Cleared again once the application returns, before `boxes` goes out of scope.
    SetMessageService(&boxes);

    // The ring the Traffic Monitor keeps, as a user sets it.
    if (arguments.trafficExchanges > 0) {
        // Written under the current user before the window opens and reads its settings; with 0
        // the stored value is left alone.
        CSettingsKey key;
        key.SetRootKey(CSettingsKey::CurrentUser);
        if (!key.SetKey("Software\\Vantrel\\", true) ||
            !key.WriteInt("TrafficExchanges", arguments.trafficExchanges)) {
            std::fprintf(stderr, "vantrel-soak: cannot store TrafficExchanges\n");
            return 2;
        }
    }

    // As `vantrel --device LINK` does.
    MainWindowEnvironment env;
    // The link is registered for this session only, then mapped to the port number that the
    // environment hands the window in place of its own.
    vantrel::PortMap::AddSessionPath(arguments.link);
    const auto port = vantrel::PortMap().NumberFor(arguments.link);
    if (!port) {
        std::fprintf(stderr, "vantrel-soak: %s cannot be used as a serial port\n",
                     arguments.link.c_str());
        return 2;
    }
    env.portOverride = *port;

    bool passed = false;
    std::string figures;
    // Queued before the application object exists, it runs once an event loop processes events, so
    // by then the main window must be among the top-level widgets.
    QTimer::singleShot(0, &app, [&] {
        CVantrelDlg* window = nullptr;
        // If several widgets match, the last one found is used.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<CVantrelDlg*>(widget)) window = found;
        if (!window) {
            std::fprintf(stderr, "vantrel-soak: the main window did not open\n");
            // Leaves `figures` empty, so main ends with 2.
            QCoreApplication::exit(2);
            return;
        }
        {
            // The run is scoped so that it is destroyed before the window closes.
            soak::SoakRun run(arguments.options, *window, sim, boxes);
            passed = run.Run();
            figures = run.Figures();
        }
        window->close();
        QCoreApplication::quit();
    });
    CVantrelApp vantrelApp(std::move(env));
    vantrelApp.InitInstance();
    SetMessageService(nullptr);
    sim.StopAndWait(2000);
    // Empty figures mean the run never happened, which counts as a failure to start rather than a
    // failed threshold.
    if (figures.empty()) return 2;
    std::printf("%s\n", figures.c_str());
    return passed ? 0 : 1;
}
