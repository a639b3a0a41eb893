// vantrel-cli get / set: an Alder's or Birch's settings as the parameter
// dialog shows them, and changes to them written and read back.
#include <cstdio>
#include <iostream>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "dialogs/SettingsCommands.h"

namespace {

constexpr const char* kGetUsage =
    "usage: vantrel-cli get --model alder|birch (--port N | --device PATH | --demo) [--json]\n";
constexpr const char* kSetUsage =
    "usage: vantrel-cli set --model alder|birch (--port N | --device PATH | --demo) "
    "FIELD=VALUE ...\n"
    "  fields as in the record: KFactor Offset UnitsCode InputType (s, p or 4)\n"
    "  alder: Rate4mA Rate20mA (gpm) FilterCoefficient; birch: PulseVolume (gallons, liters,\n"
    "  cubic feet or meters as PulseUnitsCode says) PulseWidth (ms) PulseUnitsCode\n";

bool AsksForHelp(const CliArgs& args, const char* usage) {
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", usage);
            return true;
        }
    }
    return false;
}

std::optional<CliTarget> FlowMonitorTarget(const CliArgs& args, const char* command,
                                           const char* usage) {
    auto target = ParseTarget(args);
    if (!target) return std::nullopt;
    if (target->model != Model::Alder && target->model != Model::Birch) {
        std::fprintf(stderr, "vantrel-cli %s: settings of the alder and the birch\n%s", command,
                     usage);
        return std::nullopt;
    }
    return target;
}

}  // namespace

int RunGet(const CliArgs& args) {
    if (AsksForHelp(args, kGetUsage)) return 0;
    const auto target = FlowMonitorTarget(args, "get", kGetUsage);
    if (!target) return 2;
    if (!target->rest.empty()) {
        std::fprintf(stderr, "vantrel-cli get: unknown argument '%s'\n%s",
                     target->rest.front().c_str(), kGetUsage);
        return 2;
    }
    CSerialPort port;
    if (!OpenTarget(*target, port)) return 1;
    CSerialPort::ExchangeGuard guard(port);
    return GetFlowMonitorSettings(*target->model, port, target->json, std::cout, std::cerr);
}

int RunSet(const CliArgs& args) {
    if (AsksForHelp(args, kSetUsage)) return 0;
    const auto target = FlowMonitorTarget(args, "set", kSetUsage);
    if (!target) return 2;
    // Usage errors are found before the instrument is touched.
    if (!CheckAssignments(*target->model, target->rest, std::cerr)) {
        std::fprintf(stderr, "%s", kSetUsage);
        return 2;
    }
    CSerialPort port;
    if (!OpenTarget(*target, port)) return 1;
    CSerialPort::ExchangeGuard guard(port);
    return SetFlowMonitorSettings(*target->model, port, target->rest, std::cout, std::cerr);
}
