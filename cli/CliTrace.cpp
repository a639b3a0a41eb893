/*
 * Keeps at most one trace for the whole process. TakeTraceOption creates it when it finds "--trace
 * FILE" and removes that pair from the arguments. TraceCommandPort then attaches a tap that
 * records a port's traffic into the trace's log. FinishTrace releases the tap, renders the log as
 * text and writes it to FILE. Without the option, the later two calls do nothing, and FinishTrace
 * always returns the exit code it was given.
 */
#include "cli/CliTrace.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/FileTarget.h"
#include "platform/TextFile.h"
#include "serial/TrafficExport.h"
#include "serial/TrafficLog.h"

namespace {

struct Trace {
    std::string path;
    vantrel::TrafficLog log{vantrel::TrafficCapacitySetting()};
    std::unique_ptr<vantrel::TrafficTap> tap;
};

std::optional<Trace>& TheTrace() {
    // A function-local static, so the optional is constructed on the first call and shared by all
    // three functions.
    static std::optional<Trace> trace;
    return trace;
}

}  // namespace

bool TakeTraceOption(CliArgs& args) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it != "--trace") continue;
        // "--trace" as the last argument, or followed by an empty string, is refused.
        if (it + 1 == args.end() || (it + 1)->empty()) {
            std::fprintf(stderr, "vantrel-cli: --trace needs a file name\n");
            return false;
        }
        // Found unwritable now rather than after the instrument was changed.
        std::string error;
        if (!vantrel::CheckFileTarget(*(it + 1), error)) {
            std::fprintf(stderr, "vantrel-cli: cannot write the trace to %s: %s\n",
                         (it + 1)->c_str(), error.c_str());
            return false;
        }
        // Only the first "--trace" is taken, since the function returns right after erasing it; a
        // later one stays among the arguments.
        TheTrace().emplace().path = *(it + 1);
        args.erase(it, it + 2);
        return true;
    }
    return true;
}

void TraceCommandPort(CSerialPort& port) {
    auto& trace = TheTrace();
    if (!trace) return;
    // A command that opens a second port gets a new tap on the same log, so both ports' traffic
    // lands in one file.
    if (trace->tap) trace->tap->Release();
    trace->tap = std::make_unique<vantrel::TrafficTap>(port, trace->log);
}

int FinishTrace(int exitCode) {
    auto& trace = TheTrace();
    if (!trace) return exitCode;
    // The command's port is gone by now.
    if (trace->tap) trace->tap->Release();
    std::ostringstream text;
    vantrel::WriteTrafficText(trace->log, text);
    std::string error;
    // A failed write only warns; the command's exit code is returned unchanged.
    if (!vantrel::WriteTextFile(trace->path, text.str(), error))
        std::fprintf(stderr,
                     "vantrel-cli: warning: the trace could not be written to %s: %s (the "
                     "command's own result stands)\n",
                     trace->path.c_str(), error.c_str());
    return exitCode;
}
