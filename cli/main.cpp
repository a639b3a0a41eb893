// vantrel-cli: the instrument drivers from the command line.
#include <cstdio>
#include <string>

#include "cli/CliOptions.h"
#include "cli/Commands.h"

int main(int argc, char** argv) {
    CliArgs args(argv + 1, argv + argc);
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
    if (command == "ports") return RunPorts(args);
    if (command == "poll") return RunPoll(args);
    if (command == "get") return RunGet(args);
    if (command == "set") return RunSet(args);
    if (command == "clear") return RunClear(args);
    if (command == "alarms") return RunAlarms(args);
    if (command == "n2-scan") return RunN2Scan(args);
    if (command == "n2-set-address") return RunN2SetAddress(args);
    if (command == "port-settings") return RunPortSettings(args);
    std::fprintf(stderr, "vantrel-cli: unknown command '%s'\n", command.c_str());
    PrintUsage(stderr);
    return 2;
}
