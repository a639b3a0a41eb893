// vantrel-cli: the instrument drivers from the command line.
#include <cstdio>
#include <string>

#include "cli/Commands.h"

namespace {

void PrintUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: vantrel-cli COMMAND [OPTIONS]\n"
                 "commands:\n"
                 "  ports   list the serial ports by COM number (busy ones marked)\n"
                 "  poll    read the live values of an instrument\n"
                 "  get     read an instrument's settings\n"
                 "  set     write an instrument's settings\n"
                 "  clear   clear an instrument's totals\n"
                 "instrument commands take --model NAME [--variant V] and one of --port N,\n"
                 "--device PATH or --demo (the model's simulator); --json for JSON output;\n"
                 "--n2-address N (248 when absent) names the DuneN2 to talk to.\n"
                 "exit codes: 0 success, 1 failure, 2 usage error\n");
}

}  // namespace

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
    std::fprintf(stderr, "vantrel-cli: unknown command '%s'\n", command.c_str());
    PrintUsage(stderr);
    return 2;
}
