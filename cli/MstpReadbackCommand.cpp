// vantrel-cli mstp-readback: the MS/TP check of an energy meter's network
// port, printing the lines the readback dialog lists, one per line. Exit 0
// when the readback ran to its end, 1 when it halted or the port would not
// open.
#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "netproto/MstpReadback.h"

namespace {

constexpr const char* kUsage =
    "usage: vantrel-cli mstp-readback [--model dune] [--variant bn] "
    "(--port N | --device PATH | --demo)\n"
    "Reads the device name and analog inputs 1-5 and values 1-17 over BACnet MS/TP\n"
    "(the meter at MAC address 1, 9600 bit/s) and prints one line per object.\n";

// The value after `option`; null when the option is absent.
const std::string* ValueOf(const CliArgs& args, const char* option) {
    const auto at = std::find(args.begin(), args.end(), option);
    return at != args.end() && at + 1 != args.end() ? &*(at + 1) : nullptr;
}

bool HasMstpPort(const VariantCapabilities& can) {
    return can.networkPort == NetworkPort::Mstp;
}

}  // namespace

int RunMstpReadback(const CliArgs& given) {
    // The Dune's BACnet form is the meter with an MS/TP port: the default,
    // and what a demo simulates. A model's default is its first variant
    // with one.
    CliArgs args = given;
    const std::string* model = ValueOf(args, "--model");
    const auto chosen = model ? ModelByAnyName(*model) : Model::Dune;
    const ModelVariant* mstp =
        chosen ? FirstVariantWith(BindingOf(*chosen), &HasMstpPort) : nullptr;
    const bool variantGiven = ValueOf(args, "--variant") != nullptr;
    if (!model) args.insert(args.end(), {"--model", "dune"});
    if (mstp && !variantGiven) args.insert(args.end(), {"--variant", std::string(mstp->cliName)});
    const CommandStart start = StartInstrumentCommand(
        args, {"mstp-readback", kUsage, false,
               [](const ModelBinding& binding) { return binding.can.networkTools; },
               "has no network port"});
    if (!start.target) return start.exitCode;
    CSerialPort port;
    if (!OpenTarget(*start.target, port)) return 1;
    const auto end =
        vantrel::netproto::RunMstpReadback(&port, port.IsOpen(), [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
    return end == vantrel::netproto::MstpReadbackEnd::Completed ? 0 : 1;
}
