#include <cerrno>
#include <cstdio>

#include "cli/Commands.h"
#include "platform/PortMap.h"
#include "platform/SystemLineOpener.h"
#include "serial/ListSerialPorts.h"

namespace {

// How a present port is marked: free ones not at all.
const char* Mark(const std::string& path) {
    int err = 0;
    // Opened and closed at once, as the port probe always did.
    const auto line = vantrel::OpenSystemLine(path, err);
    if (err == EBUSY) return " (busy)";
    if (err == EACCES || err == EPERM) return " (no access)";
    return "";
}

}  // namespace

int RunPorts(const CliArgs& args) {
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::printf(
                "usage: vantrel-cli ports\n"
                "Lists COM<n> <path> for every present port; VANTREL_PORTS names more\n"
                "(colon-separated PATH or N=PATH entries).\n");
            return 0;
        }
        std::fprintf(stderr, "vantrel-cli ports: unknown option '%s'\nusage: vantrel-cli ports\n",
                     arg.c_str());
        return 2;
    }
    const vantrel::PortMap map;
    for (const auto& warning : map.Warnings())
        std::fprintf(stderr, "vantrel-cli: %s\n", warning.c_str());
    std::vector<std::uint32_t> present;
    ListSerialPorts(present);
    for (const std::uint32_t n : present) {
        const auto path = map.PathFor(static_cast<int>(n));
        if (!path) continue;
        std::printf("COM%u %s%s\n", n, path->c_str(), Mark(*path));
    }
    return 0;
}
