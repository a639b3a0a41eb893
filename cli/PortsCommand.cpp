/*
 * Lists the serial ports the system reports as present, one line per port the port map can give a
 * path: "COM<n> <path>", a mark found by trying to open the line, then " - " and the hardware's
 * own name when it has one. Warnings from building the map go to stderr before the list.
 */
#include <cerrno>
#include <cstdio>
#include <string>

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
    // Only these errors mark a port; an open that succeeds, or fails any other way, leaves it
    // unmarked.
    if (err == EBUSY) return " (busy)";
    if (err == EACCES || err == EPERM) return " (no access)";
    return "";
}

}  // namespace

int RunPorts(const CliArgs& args) {
    // The first argument decides alone: help exits 0 and anything else exits 2, so no argument
    // ever reaches the listing.
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::printf(
                "usage: vantrel-cli ports\n"
                "Lists COM<n> <path> for every present port, followed by \" - \" and the\n"
                "name the hardware gives itself where it has one (a USB adapter's maker\n"
                "and product); VANTREL_PORTS names more (colon-separated PATH or N=PATH\n"
                "entries).\n");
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
        // A present port that the map gives no path for is left out.
        if (!path) continue;
        const std::string name = map.Description(static_cast<int>(n));
        std::printf("COM%u %s%s%s%s\n", n, path->c_str(), Mark(*path), name.empty() ? "" : " - ",
                    name.c_str());
    }
    return 0;
}
