#pragma once
// The vantrel-cli subcommands. Each takes the arguments after its name and
// returns the exit code: 0 success, 1 failure, 2 usage.
#include <string>
#include <vector>

using CliArgs = std::vector<std::string>;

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
