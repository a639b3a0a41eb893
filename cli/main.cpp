// vantrel-cli: the instrument drivers from the command line.
#include <cstdio>
#include <string>

#include "cli/CliOptions.h"
#include "cli/CliTrace.h"
#include "cli/Commands.h"

namespace {

int RunCommand(const std::string& command, const CliArgs& args) {
    if (command == "ports") return RunPorts(args);
    if (command == "poll") return RunPoll(args);
    if (command == "get") return RunGet(args);
    if (command == "set") return RunSet(args);
    if (command == "clear") return RunClear(args);
    if (command == "alarms") return RunAlarms(args);
    if (command == "modbus-readback") return RunModbusReadback(args);
    if (command == "mstp-readback") return RunMstpReadback(args);
    if (command == "zero-temps") return RunZeroTemps(args);
    if (command == "n2-scan") return RunN2Scan(args);
    if (command == "n2-set-address") return RunN2SetAddress(args);
    if (command == "port-settings") return RunPortSettings(args);
    if (command == "report") {
#ifdef VANTREL_HAVE_REPORT
        return RunReport(args);
#else
        std::fprintf(stderr, "vantrel-cli: report is built with the user interface only\n");
        return 2;
#endif
    }
    std::fprintf(stderr, "vantrel-cli: unknown command '%s'\n", command.c_str());
    PrintUsage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CliArgs args(argv + 1, argv + argc);
    if (!TakeTraceOption(args)) return 2;
    if (args.empty()) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        PrintUsage(stdout);
        return 0;
    }
    return FinishTrace(RunCommand(command, args));
}
