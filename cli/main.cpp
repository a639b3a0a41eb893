#include "cli/Commands.h"

int main(int argc, char** argv) {
    CliArgs args(argv + 1, argv + argc);
    if (args.empty()) return 2;
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "ports") return RunPorts(args);
    if (command == "poll") return RunPoll(args);
    if (command == "get") return RunGet(args);
    if (command == "set") return RunSet(args);
    return 2;
}
