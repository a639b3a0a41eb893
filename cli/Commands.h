#pragma once
// The vantrel-cli subcommands. Each takes the arguments after its name and
// returns the exit code: 0 success, 1 failure, 2 usage.
#include <span>
#include <string>
#include <string_view>
#include <vector>

using CliArgs = std::vector<std::string>;

// One row a command: its name, what runs it, and its line in the usage.
struct CliCommand {
    std::string_view name;
    int (*run)(const CliArgs& args);
    // The summary starts this many columns after the indent, or two spaces
    // after a longer name.
    int summaryColumn;
    std::string_view summary;
};

// Every command, in the order the usage lists them.
std::span<const CliCommand> CliCommands();
// The command of that name; null for none.
const CliCommand* CommandByName(std::string_view name);

int RunPorts(const CliArgs& args);
int RunPoll(const CliArgs& args);
int RunGet(const CliArgs& args);
int RunSet(const CliArgs& args);
int RunClear(const CliArgs& args);
int RunAlarms(const CliArgs& args);
int RunModbusReadback(const CliArgs& args);
// Built with the user interface only (it draws with Qt).
int RunReport(const CliArgs& args);
int RunMstpReadback(const CliArgs& args);
int RunZeroTemps(const CliArgs& args);
int RunN2Scan(const CliArgs& args);
int RunN2SetAddress(const CliArgs& args);
int RunPortSettings(const CliArgs& args);
int RunHistory(const CliArgs& args);
int RunRestore(const CliArgs& args);
