#include "cli/CliTrace.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

#include "serial/TrafficExport.h"
#include "serial/TrafficLog.h"

namespace {

struct Trace {
    std::string path;
    vantrel::TrafficLog log{vantrel::TrafficCapacitySetting()};
    std::unique_ptr<vantrel::TrafficTap> tap;
};

std::optional<Trace>& TheTrace() {
    static std::optional<Trace> trace;
    return trace;
}

}  // namespace

bool TakeTraceOption(CliArgs& args) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it != "--trace") continue;
        if (it + 1 == args.end() || (it + 1)->empty()) {
            std::fprintf(stderr, "vantrel-cli: --trace needs a file name\n");
            return false;
        }
        TheTrace().emplace().path = *(it + 1);
        args.erase(it, it + 2);
        return true;
    }
    return true;
}

void TraceCommandPort(CSerialPort& port) {
    auto& trace = TheTrace();
    if (!trace) return;
    if (trace->tap) trace->tap->Release();
    trace->tap = std::make_unique<vantrel::TrafficTap>(port, trace->log);
}

int FinishTrace(int exitCode) {
    auto& trace = TheTrace();
    if (!trace) return exitCode;
    // The command's port is gone by now.
    if (trace->tap) trace->tap->Release();
    std::ofstream file(trace->path, std::ios::binary | std::ios::trunc);
    if (file) vantrel::WriteTrafficText(trace->log, file);
    file.close();
    if (!file) {
        std::fprintf(stderr, "vantrel-cli: cannot write the trace to %s: %s\n", trace->path.c_str(),
                     std::strerror(errno));
        return 1;
    }
    return exitCode;
}
