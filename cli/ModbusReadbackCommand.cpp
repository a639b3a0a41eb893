// vantrel-cli modbus-readback: the energy meter's Modbus readback, three
// reads of its 44 holding registers, printed as the readback window lists
// them, then the verdict ("PASS" or "FAIL") as the last line.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "netproto/CModbusClient.h"
#include "netproto/ModbusReadback.h"
#include "rules/NumberText.h"
#include "sim/SimulatedLine.h"

namespace {

using vantrel::netproto::ModbusReference;

constexpr const char* kUsage =
    "usage: vantrel-cli modbus-readback [--model dune] [--variant mb|...] --framing rtu|ascii\n"
    "                                   [--reference FIELD=VALUE]...\n"
    "                                   (--port N | --device PATH | --demo)\n"
    "Reads the meter's network port three times (Modbus function 3, slave 1, 44\n"
    "registers) and prints the 22 values of each pass, then PASS or FAIL.\n"
    "FIELD is KFactor, Offset, FlowFilter or EnergyFilter; only the fields given\n"
    "are compared, and a line before the verdict names them. Without any\n"
    "--reference only the replies are judged. --demo answers from a simulated\n"
    "network port set to the framing asked for.\n";

// A framing of 0 stands for "no --framing given". An empty reference means only the replies are
// judged.
struct ReadbackOptions {
    int framing = 0;
    std::optional<ModbusReference> reference;
};

// Prints the reason and the usage, then returns false so callers can return it directly.
bool Refuse(const std::string& why) {
    std::fprintf(stderr, "vantrel-cli modbus-readback: %s\n%s", why.c_str(), kUsage);
    return false;
}

// Splits at the first '=' and parses the rest as a number. The field name is then matched against
// kModbusReferenceFields, and the value is stored through that entry's member pointer.
// "KFactor=1.5" sets KFactor to 1.5, and a field given twice keeps its last value.
bool SetReference(ModbusReference& reference, const std::string& assignment) {
    const auto equals = assignment.find('=');
    if (equals == std::string::npos) return Refuse("--reference wants FIELD=VALUE");
    const std::string field = assignment.substr(0, equals);
    const auto value = ParseNumberText(std::string_view(assignment).substr(equals + 1));
    if (!value) return Refuse("'" + assignment + "' is not a number");
    for (const auto& [name, member] : vantrel::netproto::kModbusReferenceFields) {
        if (field == name) {
            reference.*member = *value;
            return true;
        }
    }
    return Refuse("unknown reference field '" + field +
                  "' (KFactor, Offset, FlowFilter, EnergyFilter)");
}

// Every argument must be --framing or --reference followed by a value. A repeated --framing keeps
// the last one.
bool ParseReadbackOptions(const CliArgs& rest, ReadbackOptions& options) {
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if (arg != "--framing" && arg != "--reference")
            return Refuse("unknown argument '" + arg + "'");
        if (i + 1 >= rest.size()) return Refuse(arg + " needs a value");
        const std::string& value = rest[++i];
        if (arg == "--framing") {
            if (value == "rtu") {
                options.framing = CModbusClient::kFramingRtu;
            } else if (value == "ascii") {
                options.framing = CModbusClient::kFramingAscii;
            } else {
                return Refuse("--framing is rtu or ascii");
            }
        } else {
            // The first --reference creates a default ModbusReference, which every later
            // --reference fills in further.
            if (!options.reference) options.reference.emplace();
            if (!SetReference(*options.reference, value)) return false;
        }
    }
    if (options.framing == 0) return Refuse("--framing rtu|ascii is needed");
    return true;
}

// The network port of the chosen meter, in the framing asked for.
std::shared_ptr<vantrel::sim::Instrument> NetworkPortSimulator(const CliTarget& target,
                                                               int framing) {
    // ASCII framing selects the simulator's NetworkAscii role; any other framing selects Network.
    return MakeSimulator(BindingOf(*target.model), *target.variant,
                         framing == CModbusClient::kFramingAscii
                             ? vantrel::sim::PortRole::NetworkAscii
                             : vantrel::sim::PortRole::Network);
}

bool ServesNetworkTools(const ModelBinding& binding) {
    return binding.can.networkTools;
}

bool HasModbusPort(const VariantCapabilities& can) {
    return can.networkPort == NetworkPort::Modbus;
}

}  // namespace

int RunModbusReadback(const CliArgs& args) {
    // The energy meter with a Modbus port, unless told otherwise: the
    // model's first variant with one.
    CliArgs withDefaults = args;
    // Looks in the original arguments and returns the value after the first occurrence of the
    // option, but only when a value follows it.
    auto valueOf = [&args](const char* option) -> std::optional<std::string> {
        for (std::size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == option) return args[i + 1];
        return std::nullopt;
    };
    const auto model = valueOf("--model");
    // Without --model, the Dune is assumed and "--model dune" is appended so the shared option
    // parsing sees it.
    if (!model) withDefaults.insert(withDefaults.end(), {"--model", "dune"});
    const auto chosen = model ? ModelByAnyName(*model) : Model::Dune;
    // When --model names no known model, no default variant can be looked up, and none is added.
    const ModelVariant* modbus =
        chosen ? FirstVariantWith(BindingOf(*chosen), &HasModbusPort) : nullptr;
    if (!valueOf("--variant") && modbus)
        withDefaults.insert(withDefaults.end(), {"--variant", std::string(modbus->cliName)});
    const CommandSpec description{"modbus-readback", kUsage, true, &ServesNetworkTools,
                                  "has no network port"};
    CommandStart start = StartInstrumentCommand(withDefaults, description);
    if (!start.target) return start.exitCode;
    CliTarget target = std::move(*start.target);
    ReadbackOptions options;
    // Only the options left over after the shared ones are parsed here. Any error there exits 2.
    if (!ParseReadbackOptions(target.rest, options)) return 2;

    CSerialPort port;
    // For --demo, the port gets the demo clock and a line opener that answers from the simulator.
    // The demo flag is then cleared, and port 1 is used unless a number was given, so OpenTarget
    // opens the simulated line like a numbered port.
    if (target.demo) {
        auto slave = NetworkPortSimulator(target, options.framing);
        // No simulator exists for this model and variant, which exits 1.
        if (!slave) {
            std::fprintf(stderr, "vantrel-cli modbus-readback: no simulated network port here\n");
            return 1;
        }
        port.SetClock(&DemoClock());
        port.SetLineOpener(
            std::make_shared<vantrel::SimulatedLineOpener>(DemoClock(), std::move(slave)));
        target.demo = false;
        target.port = target.port ? target.port : 1;
    }
    if (!OpenTarget(target, port)) return 1;

    CModbusClient client;
    client.SetPort(&port);
    client.SetFraming(options.framing);
    const bool passed = vantrel::netproto::RunModbusReadback(
        client, options.reference,
        [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        },
        true);
    // The verdict is always the last line. Exit 0 on PASS and 1 on FAIL.
    std::printf("%s\n", passed ? "PASS" : "FAIL");
    return passed ? 0 : 1;
}
