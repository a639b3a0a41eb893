// vantrel-cli: the instrument drivers from the command line.
#include <cstdio>
#include <string>

#include "cli/CliOptions.h"
#include "cli/CliTrace.h"
#include "cli/Commands.h"

namespace {

// An unknown command prints the usage to stderr and returns 2, the exit code for a usage error.
int RunCommand(const std::string& command, const CliArgs& args) {
    if (const CliCommand* found = CommandByName(command)) return found->run(args);
    std::fprintf(stderr, "vantrel-cli: unknown command '%s'\n", command.c_str());
    PrintUsage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CliArgs args(argv + 1, argv + argc);
    // TakeTraceOption sees the arguments before the command word is read; false ends the run with
    // 2.
    if (!TakeTraceOption(args)) return 2;
    if (args.empty()) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string command = args.front();
    // The command word is dropped, so each command's run gets only the arguments after it.
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        PrintUsage(stdout);
        return 0;
    }
    return FinishTrace(RunCommand(command, args));
}
