// vantrel-cli n2-scan and n2-set-address: the advanced N2 dialog's scan of
// the N2 line and its address assignment.
#include <cstdio>
#include <string>

#include "cli/CliJournal.h"
#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/OptionPairs.h"
#include "devices/CDuneDevice.h"
#include "devices/N2Scan.h"

namespace {

// The scan covers addresses 0 through 255, which is why an empty line takes minutes.
constexpr const char* kScanUsage =
    "usage: vantrel-cli n2-scan --model dune [--variant n2] (--port N | --device PATH | --demo)\n"
    "  asks every N2 address from 0 to 255 and prints a line for each instrument that\n"
    "  answers, in the order the window's list shows them (about two minutes on an\n"
    "  empty line); exit 1 when none answers\n";
constexpr const char* kSetUsage =
    "usage: vantrel-cli n2-set-address --model dune [--variant n2] (--port N | --device PATH |\n"
    "       --demo) --from A --to B\n"
    "  gives the instrument at N2 address A (0-255) the address B (1-255)\n";

bool HasNetworkTools(const ModelBinding& binding) {
    return binding.can.networkTools;
}
constexpr const char* kLacksNetwork = "has no network port";

}  // namespace

// Opens the port, scans with a Dune driver, sorts the answers the way the window's list box shows
// them, and prints one per line.
int RunN2Scan(const CliArgs& args) {
    const CommandStart start = StartInstrumentCommand(
        args, {"n2-scan", kScanUsage, false, &HasNetworkTools, kLacksNetwork});
    if (!start.target) return start.exitCode;
    CSerialPort port;
    if (!OpenTarget(*start.target, port)) return 1;
    CSerialPort::ExchangeGuard guard(port);
    CliDriverState state;
    CDuneDevice device(state.Context(port));
    std::vector<std::string> found = ScanN2Line(device, nullptr);
    SortAsListBox(found);
    for (const std::string& line : found) std::printf("%s\n", line.c_str());
    // Exit 1 when no instrument answered at all.
    return found.empty() ? 1 : 0;
}

// Checks the --from and --to values before the port is opened, so a usage error exits 2 without
// touching the line.
int RunN2SetAddress(const CliArgs& args) {
    const CommandStart start = StartInstrumentCommand(
        args, {"n2-set-address", kSetUsage, true, &HasNetworkTools, kLacksNetwork});
    if (!start.target) return start.exitCode;
    const auto options =
        ParseOptionPairs(start.target->rest, {"--from", "--to"}, "n2-set-address", kSetUsage);
    if (!options) return 2;
    const auto value = [&](const char* name) {
        const auto it = options->find(name);
        return it == options->end() ? std::string() : it->second;
    };
    // --from may be 0, but --to must be at least 1, so address 0 can be read from but never given.
    const auto from = NumberIn(value("--from"), 0, kN2LastAddress);
    const auto to = NumberIn(value("--to"), 1, kN2LastAddress);
    // The same address twice would change nothing.
    if (!from || !to || *from == *to) {
        std::fprintf(stderr,
                     "vantrel-cli n2-set-address: --from 0-255 and a different --to 1-255 "
                     "needed\n%s",
                     kSetUsage);
        return 2;
    }
    CSerialPort port;
    if (!OpenTarget(*start.target, port)) return 1;
    CSerialPort::ExchangeGuard guard(port);
    CliDriverState state;
    CDuneDevice device(state.Context(port));
    const auto wanted = static_cast<std::uint8_t>(*to);
    // The journal records the intent before the write: the old address as found and the new one as
    // sent. It is finished with either the failure text or the new address.
    CliJournal journal("n2-address", *start.target, port);
    journal.Intent().n2Address = std::to_string(*from);
    journal.Intent().asFound = {{"N2Address", std::to_string(*from)}};
    journal.Intent().sent = {{"N2Address", std::to_string(*to)}};
    journal.Begin();
    if (!device.N2SetAddress(static_cast<std::uint8_t>(*from), wanted)) {
        journal.Finish("failed: Unable To Set Address");
        std::fprintf(stderr, "Unable To Set Address\n");
        return 1;
    }
    // The as-left address recorded is the one sent; it is not read back from the instrument.
    journal.Finish("done", {{"N2Address", std::to_string(*to)}});
    std::printf("N2 address %d is now %d\n", *from, *to);
    return 0;
}
