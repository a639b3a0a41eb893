// vantrel-cli alarms: what the Cedar's alarm window shows after one of its
// ticks (each lamp's colour, the reference values, the countdowns), once, or
// with --watch every second until interrupted.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "devices/RecordField.h"
#include "rules/CedarAlarmView.h"

namespace {

constexpr const char* kUsage =
    "usage: vantrel-cli alarms --model cedar (--port N | --device PATH | --demo) [--watch] "
    "[--json]\n";
constexpr auto kTickPeriod = std::chrono::seconds(1);
constexpr auto kWaitSlice = std::chrono::milliseconds(20);

volatile sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
    interrupted = 1;
}

// SIGINT and SIGTERM end the watch after the running tick.
void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

std::string ShownValue(const CedarAlarmView& view, const CedarAlarmView::Entry& entry) {
    return entry.lamp ? std::string(LampColourName(view.Lamp(entry.id))) : view.Text(entry.id);
}

void Print(const CedarAlarmView& view, bool json) {
    if (json) {
        std::string out = "{";
        for (const CedarAlarmView::Entry& entry : CedarAlarmView::Entries())
            out += (out.size() > 1 ? ", " : "") + JsonQuoted(std::string(entry.label)) + ": " +
                   JsonQuoted(ShownValue(view, entry));
        std::printf("%s}\n", out.c_str());
    } else {
        for (const CedarAlarmView::Entry& entry : CedarAlarmView::Entries()) {
            const std::string value = ShownValue(view, entry);
            std::printf("%.*s:%s%s\n", static_cast<int>(entry.label.size()), entry.label.data(),
                        value.empty() ? "" : " ", value.c_str());
        }
    }
    std::fflush(stdout);
}

}  // namespace

int RunAlarms(const CliArgs& args) {
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", kUsage);
            return 0;
        }
    }
    const auto target = ParseTarget(args);
    if (!target) return 2;
    bool watch = false;
    for (const auto& arg : target->rest) {
        if (arg != "--watch") {
            std::fprintf(stderr, "vantrel-cli alarms: unknown argument '%s'\n%s", arg.c_str(),
                         kUsage);
            return 2;
        }
        watch = true;
    }
    if (!target->model) {
        std::fprintf(stderr, "vantrel-cli alarms: no model given\n%s", kUsage);
        return 2;
    }
    // The Cedar is the one model with an alarm window.
    if (!BindingOf(*target->model).can.alarms) {
        std::fprintf(stderr, "vantrel-cli alarms: the %s has no alarms\n%s",
                     std::string(InfoOf(*target->model).name).c_str(), kUsage);
        return 2;
    }
    CSerialPort port;
    if (!OpenTarget(*target, port)) return 1;
    if (watch) CatchInterrupts();

    DriverContext context;
    context.port = &port;
    CedarAlarmView view;
    for (bool first = true; !interrupted; first = false) {
        const auto started = std::chrono::steady_clock::now();
        view.Tick(context);
        if (watch && !first && !target->json) std::printf("\n");
        Print(view, target->json);
        if (!watch) break;
        // The window's timer: a tick that outlasts its period is followed at once.
        while (!interrupted && std::chrono::steady_clock::now() - started < kTickPeriod)
            std::this_thread::sleep_for(kWaitSlice);
    }
    if (watch) return 0;
    // As the window, no box: the lamp says it; the exit code tells a script.
    return view.Lamp(CedarAlarmView::kCommErrorId) == LampColour::Red ? 1 : 0;
}
