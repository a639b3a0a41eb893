/*
 * Parses the options that every instrument command shares into a CliTarget, matches model names in
 * any spelling and opens the port the target names. A command calls StartInstrumentCommand, which
 * handles --help, runs ParseTarget, then refuses leftover arguments, a missing model or a model
 * the command cannot serve. The command then hands the target to OpenTarget. OpenTarget puts a
 * simulator behind the port for --demo, maps a --device path to a port number for this session
 * only, or uses the --port number as given. Every refusal is printed to stderr.
 */
#include "cli/CliOptions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "cli/CliTrace.h"
#include "devices/EskarWriteKey.h"
#include "devices/N2Address.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/SystemErrorText.h"
#include "sim/SimulatedLine.h"

namespace {

std::string ModelNames() {
    std::string names;
    // The models' command-line names, in table order, separated by commas.
    for (const auto& m : kModels) names += (names.empty() ? "" : ", ") + std::string(m.cliName);
    return names;
}

std::optional<CliTarget> UsageError(const std::string& message) {
    std::fprintf(stderr, "vantrel-cli: %s\n", message.c_str());
    return std::nullopt;
}

// "Grove Battery", "grove-battery" and "GroveBattery" are one name: letters
// and digits only, in lower case.
std::string Folded(std::string_view name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<Model> ModelByAnyName(std::string_view name) {
    const std::string folded = Folded(name);
    for (const auto& m : kModels)
        if (folded == Folded(m.cliName) || folded == Folded(m.name)) return m.model;
    return std::nullopt;
}

void PrintUsage(std::FILE* to) {
    std::fprintf(to, "usage: vantrel-cli COMMAND [OPTIONS]\ncommands:\n");
    for (const CliCommand& command : CliCommands()) {
        // The width is at least the command's summary column, widened to the name's length plus
        // two, so a long name still keeps two spaces before its summary.
        const int width =
            std::max(command.summaryColumn, static_cast<int>(command.name.size()) + 2);
        // The precision limits each string_view to its own size, since its data need not end in a
        // zero byte.
        std::fprintf(to, "  %-*.*s%.*s\n", width, static_cast<int>(command.name.size()),
                     command.name.data(), static_cast<int>(command.summary.size()),
                     command.summary.data());
    }
    std::fprintf(to,
                 "instrument commands take --model NAME [--variant V] and one of --port N,\n"
                 "--device PATH or --demo (the model's simulator); --json for JSON output;\n"
                 "--n2-address N (%u when absent) names the DuneN2 to talk to.\n"
                 "NAME is the model as the window's Device menu or this program spells it,\n"
                 "in any letter case (Alder, birch, \"Grove Battery\", grove-battery).\n"
                 "--write-key HEX4 sets the Eskar sensor's write-enable key for this run\n"
                 "(else the EskarWriteKey setting the window uses).\n"
                 "--trace FILE (any command) writes the traffic with the instrument to FILE:\n"
                 "times, direction, hex and text of every byte, grouped by exchange.\n"
                 "exit codes: 0 success, 1 failure, 2 usage error\n",
                 static_cast<unsigned>(kN2DefaultAddress));
}

std::optional<CliTarget> ParseTarget(const CliArgs& args) {
    CliTarget target;
    std::string variantName;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = arg == "--model" || arg == "--variant" || arg == "--port" ||
                                arg == "--device" || arg == "--n2-address" || arg == "--write-key";
        // Checked before `++i`, so a trailing option never reads past the arguments.
        if (takesValue && i + 1 >= args.size()) return UsageError(arg + " needs a value");
        if (arg == "--model") {
            target.model = ModelByAnyName(args[++i]);
            if (!target.model)
                return UsageError("unknown model '" + args[i] + "'; models: " + ModelNames());
        } else if (arg == "--variant") {
            variantName = args[++i];
            if (variantName.empty()) return UsageError("--variant needs a value");
        } else if (arg == "--port") {
            const std::string& v = args[++i];
            // Only one to three digits reach stoi, so it cannot throw or overflow. Anything else
            // becomes 0 and meets the PortMap range check like any other number.
            const bool digits = !v.empty() && v.size() <= 3 &&
                                v.find_first_not_of("0123456789") == std::string::npos;
            target.port = digits ? std::stoi(v) : 0;
            if (target.port < vantrel::PortMap::kFirst || target.port > vantrel::PortMap::kLast)
                return UsageError("--port wants a number from 1 to 255, not '" + v + "'");
        } else if (arg == "--device") {
            target.device = args[++i];
            if (target.device.empty() || target.device.front() != '/')
                return UsageError("--device wants an absolute path, not '" + target.device + "'");
        } else if (arg == "--n2-address") {
            const std::string& v = args[++i];
            const bool digits = !v.empty() && v.size() <= 3 &&
                                v.find_first_not_of("0123456789") == std::string::npos;
            // A non-digit value becomes -1 and is refused; "256" passes the digit test but fails
            // the range check.
            const int address = digits ? std::stoi(v) : -1;
            if (address < 0 || address > 255)
                return UsageError("--n2-address wants a number from 0 to 255, not '" + v + "'");
            target.n2Address = static_cast<std::uint8_t>(address);
        } else if (arg == "--write-key") {
            const auto key = ParseWriteKey(args[++i]);
            if (!key)
                return UsageError(
                    "--write-key wants four hex digits without CR, LF or FF bytes, "
                    "not '" +
                    args[i] + "'");
            target.eskarWriteKey = *key;
        } else if (arg == "--demo") {
            target.demo = true;
        } else if (arg == "--json") {
            target.json = true;
        } else {
            // Unrecognised arguments, such as --watch or FIELD=VALUE, are kept in order for the
            // command to judge.
            target.rest.push_back(arg);
        }
    }
    // Each place counts as 0 or 1; a port of 0 means --port was not given.
    const int places = (target.port != 0) + !target.device.empty() + target.demo;
    if (places > 1) return UsageError("give only one of --port, --device and --demo");
    if (places == 0) {
        // Scripts say which instrument they mean; nothing falls back to the
        // port the window last used.
        UsageError("give --port N, --device PATH or --demo");
        PrintUsage(stderr);
        return std::nullopt;
    }
    if (target.model) {
        const ModelBinding& binding = BindingOf(*target.model);
        // The variant is looked up only when a model was given, so --variant without --model is
        // ignored here.
        target.variant = VariantByName(binding, variantName);
        if (!target.variant) {
            const std::string names = VariantNames(binding);
            return UsageError("the " + std::string(InfoOf(*target.model).name) +
                              (names.empty()
                                   ? " has no variants"
                                   : " has no variant '" + variantName + "'; variants: " + names));
        }
    }
    return target;
}

// --help anywhere wins before anything is parsed, so it ends with 0 even alongside bad options.
CommandStart StartInstrumentCommand(const CliArgs& args, const CommandSpec& command) {
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", command.usage);
            return {std::nullopt, 0};
        }
    }
    auto target = ParseTarget(args);
    if (!target) return {std::nullopt, 2};
    auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "vantrel-cli %s: %s\n%s", command.name, why.c_str(), command.usage);
        return CommandStart{std::nullopt, 2};
    };
    if (!command.takesArguments && !target->rest.empty())
        return refuse("unknown argument '" + target->rest.front() + "'");
    if (!target->model) return refuse("no model given");
    // A command without a `serves` test accepts every model.
    if (command.serves && !command.serves(BindingOf(*target->model)))
        return refuse("the " + std::string(InfoOf(*target->model).name) + " " + command.lacks);
    return {std::move(target), 0};
}

vantrel::Clock& DemoClock() {
    // One static clock for the whole process. The variable is read on each call, so the port and
    // the simulator get the same clock as long as it does not change between calls.
    static vantrel::VirtualClock virtualClock;
    const char* choice = std::getenv("VANTREL_DEMO_CLOCK");
    if (choice && std::string_view(choice) == "virtual") return virtualClock;
    return vantrel::SystemClock::instance();
}

bool OpenTarget(const CliTarget& target, CSerialPort& port) {
    if (!target.model) {
        std::fprintf(stderr, "vantrel-cli: no model given (--model %s)\n", ModelNames().c_str());
        return false;
    }
    const ModelInfo& info = InfoOf(*target.model);
    TraceCommandPort(port);
    int number = target.port;
    if (target.demo) {
        // This dereferences `variant`, which ParseTarget sets whenever a model is given.
        auto instrument = MakeSimulator(BindingOf(*target.model), *target.variant);
        if (!instrument) {
            std::fprintf(stderr, "vantrel-cli: no simulator for the %s yet\n",
                         std::string(info.name).c_str());
            return false;
        }
        // The port keeps the opener, and with it the simulator, alive.
        port.SetClock(&DemoClock());
        port.SetLineOpener(
            std::make_shared<vantrel::SimulatedLineOpener>(DemoClock(), std::move(instrument)));
        // ParseTarget refuses --port together with --demo, so a target from it always gets number
        // 1 here.
        number = number ? number : 1;
    } else if (!target.device.empty()) {
        // A number for this run only: nothing is stored.
        vantrel::PortMap::AddSessionPath(target.device);
        const auto n = vantrel::PortMap().NumberFor(target.device);
        if (!n) {
            std::fprintf(stderr, "vantrel-cli: no free port number for %s\n",
                         target.device.c_str());
            return false;
        }
        number = *n;
    }
    port.SetPortNumber(number);
    port.SetBaudRate(info.baud);
    // A nonzero Open result is a failure, and it is reported with the text of the port's last open
    // error.
    if (port.Open() != 0) {
        std::fprintf(stderr, "Error Opening COM%d:\n%s\n", number,
                     vantrel::SystemErrorText(port.LastOpenError()).c_str());
        return false;
    }
    return true;
}
