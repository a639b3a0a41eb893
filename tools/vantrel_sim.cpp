// vantrel-sim: serves one simulated instrument on a pseudo-terminal until
// SIGINT or SIGTERM. The first line of standard output is the device path.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "devices/ModelTable.h"
#include "models/ModelBinding.h"
#include "sim/InstrumentFactory.h"
#include "sim/PtyServer.h"
#include "sim/ScriptedInstrument.h"

using namespace vantrel::sim;

namespace {

// Both the default model and the first name in ModelList, and main compares the model option
// against it to choose a scripted instrument over a simulator.
constexpr const char* kScripted = "scripted";

// Holds everything Parse gathers from the command line; main reads it once to build the
// instrument, set its faults and pick the bit rate.
struct SimOptions {
    std::string model = kScripted;
    std::string variant;
    std::string portRole;  // "" for the instrument's service port
    std::string link;
    std::optional<int> baud;
    FaultKnobs faults;
    // Each pair is one --expect command and the --reply that followed it, already passed through
    // Unescape, in command-line order.
    std::vector<std::pair<std::string, std::string>> expectations;  // unescaped
    std::vector<std::string> scripts;
};

// Builds the names shown in usage and errors: the scripted name first, then each model from
// InstrumentModels, for example "scripted, a, b" for two models.
std::string ModelList() {
    std::string list = kScripted;
    for (const auto& m : InstrumentModels()) list += ", " + m;
    return list;
}

void PrintUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: vantrel-sim [--model NAME] [--variant NAME] [--baud N] [--link PATH]\n"
                 "                   [--port-role ROLE]\n"
                 "                   [--expect CMD --reply TEXT]... [--script FILE]...\n"
                 "                   [--silent] [--refuse] [--drop-key KEY] [--garble] "
                 "[--truncate]\n"
                 "                   [--bad-check] [--bad-header-check] [--noise] [--delay MS]\n"
                 "Serves one simulated instrument on a new pseudo-terminal and prints its\n"
                 "path as the first line. Stops on SIGINT or SIGTERM.\n"
                 "  --model NAME    %s (default %s)\n"
                 "  --variant NAME  the model's variant, named as vantrel-cli names it\n"
                 "  --port-role ROLE  another port of the instrument: network (an energy\n"
                 "                  meter's Modbus port, RTU) or network-ascii (ASCII)\n"
                 "  --baud N        emulate the transmission time at N bit/s (default: the\n"
                 "                  model's line speed)\n"
                 "  --link PATH     keep a symlink PATH to the device while serving\n"
                 "  --expect CMD --reply TEXT   scripted answer; \\r \\n \\t \\\\ \\xHH escapes\n"
                 "  --script FILE   lines CMD<TAB>REPLY with the same escapes ('#' comments)\n"
                 "  --silent        never answer       --refuse   answer \"invalid\"\n"
                 "  --drop-key KEY  leave out a key    --garble   corrupt some reply bytes\n"
                 "                  (dune/bn's MS/TP port: an object, e.g. av3, loses its name)\n"
                 "  --truncate      cut every reply short\n"
                 "  --bad-check     every reply's check value wrong, the rest intact (an\n"
                 "                  N2 checksum, a Modbus or MS/TP data CRC)\n"
                 "  --bad-header-check  every MS/TP reply's header CRC wrong\n"
                 "  --noise         every reply replaced with as many random octets\n"
                 "  --delay MS      answer MS milliseconds after the command\n",
                 ModelList().c_str(), kScripted);
}

// Exits with 2 on a bad command line, while main uses 1 for failures after parsing, so callers can
// tell the two apart.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "vantrel-sim: %s\n", message.c_str());
    PrintUsage(stderr);
    return 2;
}

// Accepts only plain decimal digits, so signs, spaces and "0x" fail. Zero passes, which is why
// --baud rejects it itself while --delay allows 0 ms. With a max of 600000, "600000" gives 600000
// and "600001" gives nothing.
std::optional<int> PositiveNumber(const std::string& text, int max) {
    // Nine digits at most keeps std::stoi within int range (999999999 fits), so it cannot throw
    // for overflow.
    if (text.empty() || text.size() > 9) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    const int n = std::stoi(text);
    if (n > max) return std::nullopt;
    return n;
}

// Parses the command line; returns an exit code when the program should stop
// (help or usage error).
std::optional<int> Parse(int argc, char** argv, SimOptions& o) {
    // Holds an --expect text until its --reply arrives. The two must alternate, so "--expect A
    // --expect B" fails at B.
    std::optional<std::string> pendingExpect;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like, so "--model --silent" sets the model to
        // "--silent" rather than failing.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        } else if (arg == "--silent") {
            o.faults.silent = true;
        } else if (arg == "--refuse") {
            o.faults.refuse = true;
        } else if (arg == "--garble") {
            o.faults.garble = true;
        } else if (arg == "--truncate") {
            o.faults.truncate = true;
        } else if (arg == "--bad-check") {
            o.faults.badCheck = true;
        } else if (arg == "--bad-header-check") {
            o.faults.badHeaderCheck = true;
        } else if (arg == "--noise") {
            o.faults.noise = true;
        } else if (arg == "--model" || arg == "--variant" || arg == "--link" ||
                   arg == "--port-role" || arg == "--drop-key" || arg == "--script" ||
                   arg == "--expect" || arg == "--reply" || arg == "--baud" || arg == "--delay") {
            // A missing value can only occur at the end of argv, as in "vantrel-sim --baud".
            if (!value(v)) return UsageError(arg + " needs a value");
            if (arg == "--model") o.model = v;
            if (arg == "--variant") o.variant = v;
            if (arg == "--port-role") o.portRole = v;
            if (arg == "--link") o.link = v;
            if (arg == "--drop-key") o.faults.dropKey = v;
            if (arg == "--script") o.scripts.push_back(v);
            if (arg == "--baud") {
                // Stores the parsed value, which may be empty, before the check, but the program
                // stops on an error, so an invalid rate is never used.
                o.baud = PositiveNumber(v, 10'000'000);
                if (!o.baud || *o.baud == 0) return UsageError("--baud wants a bit rate");
            }
            if (arg == "--delay") {
                const auto ms = PositiveNumber(v, 600'000);
                if (!ms) return UsageError("--delay wants milliseconds");
                o.faults.responseDelay = std::chrono::milliseconds(*ms);
            }
            if (arg == "--expect" || arg == "--reply") {
                // Both texts are unescaped before pairing, so a bad escape in either is reported
                // even when the pairing itself would be wrong.
                const auto text = Unescape(v);
                if (!text) return UsageError("bad escape in " + arg + " '" + v + "'");
                if (arg == "--expect") {
                    if (pendingExpect) return UsageError("--expect without --reply");
                    pendingExpect = *text;
                } else {
                    if (!pendingExpect) return UsageError("--reply without --expect");
                    o.expectations.emplace_back(*pendingExpect, *text);
                    pendingExpect.reset();
                }
            }
        } else {
            return UsageError("unknown option '" + arg + "'");
        }
    }
    // An --expect left unpaired at the end is the same error as one followed by another --expect.
    if (pendingExpect) return UsageError("--expect without --reply");
    // These checks run after the loop, so "--script f --model scripted" and "--model scripted
    // --script f" are treated alike.
    if ((!o.expectations.empty() || !o.scripts.empty()) && o.model != kScripted)
        return UsageError("--expect and --script need --model scripted");
    if (!o.variant.empty() && o.model == kScripted)
        return UsageError("the scripted instrument has no variants");
    return std::nullopt;
}

// Command-line expectations are added before any script file, and files load in the order given.
// On any unreadable or malformed file it returns null and leaves the reason in error.
std::shared_ptr<Instrument> MakeScripted(const SimOptions& o, std::string& error) {
    auto scripted = std::make_shared<ScriptedInstrument>();
    for (const auto& [command, reply] : o.expectations) scripted->expect(command, reply);
    for (const auto& file : o.scripts) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            // errno still holds the failure from opening the stream here, since nothing else has
            // run since then.
            error = "cannot read " + file + ": " + std::strerror(errno);
            return nullptr;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string why;
        if (!LoadScript(text.str(), *scripted, why)) {
            // The message starts with the file name, and LoadScript supplies the rest in why.
            error = file + ", " + why;
            return nullptr;
        }
    }
    return scripted;
}

// Points `link` at `target`, replacing an older symlink but never a file.
bool MakeLink(const std::string& link, const std::string& target) {
    struct stat st {};
    // If lstat fails, for example because nothing exists at that path yet, the link is simply
    // created.
    if (::lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        std::fprintf(stderr, "vantrel-sim: %s exists and is not a symlink; not replacing it\n",
                     link.c_str());
        return false;
    }
    // Made beside the link and renamed over it, so the link never dangles.
    const std::string temp = link + ".tmp" + std::to_string(::getpid());
    ::unlink(temp.c_str());
    // rename replaces an existing link in one step. If either call fails, errno describes the call
    // that failed, and the temporary link is removed.
    if (::symlink(target.c_str(), temp.c_str()) != 0 || ::rename(temp.c_str(), link.c_str()) != 0) {
        std::fprintf(stderr, "vantrel-sim: cannot create %s: %s\n", link.c_str(),
                     std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// Removes the link only while it still points at this server's device.
void RemoveLink(const std::string& link, const std::string& target) {
    char buf[4096];
    // readlink does not add a terminator, so only the n bytes it returned are compared with the
    // target.
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
    if (n > 0 && std::string(buf, static_cast<std::size_t>(n)) == target) ::unlink(link.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    SimOptions options;
    // Help returns 0 and usage errors return 2 here, before any instrument or terminal exists.
    if (const auto code = Parse(argc, argv, options)) return *code;

    std::shared_ptr<Instrument> instrument;
    if (options.model == kScripted) {
        std::string error;
        instrument = MakeScripted(options, error);
        if (!instrument) {
            std::fprintf(stderr, "vantrel-sim: %s\n", error.c_str());
            return 1;
        }
    } else {
        // Variants go by the names vantrel-cli takes for them.
        const auto model = ModelByCliName(options.model);
        // Without a known model there is nothing to look a variant up in, so the variant becomes
        // null and the error below reports it.
        const ModelVariant* variant =
            model ? VariantByName(BindingOf(*model), options.variant) : nullptr;
        // Another port than the service port goes by its role's name.
        const auto role = options.portRole.empty() ? std::optional(PortRole::Service)
                                                   : PortRoleByName(options.portRole);
        // Any one of model, variant or role failing to resolve leaves the instrument null, and all
        // three cases get the same usage error.
        if (model && variant && role)
            instrument = MakeSimulator(BindingOf(*model), *variant, *role);
        if (!instrument)
            return UsageError("unknown model, variant or port role '" + options.model +
                              (options.variant.empty() ? "" : "/" + options.variant) +
                              (options.portRole.empty() ? "" : " " + options.portRole) +
                              "'; models: " + ModelList());
    }
    const std::string variant = options.variant;
    // The faults are copied after construction, so the same fault options apply to scripted and
    // simulated instruments alike.
    instrument->faults = options.faults;

    // Zero remains only when no --baud was given and the model name does not resolve to a model,
    // as with the scripted instrument.
    int bitRate = 0;
    if (options.baud) {
        bitRate = *options.baud;
    } else if (const auto model = ModelByCliName(options.model)) {
        bitRate = InfoOf(*model).baud;
    }

    // SIGINT and SIGTERM are taken with sigwait below, in this thread only.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // The signals are blocked before the server is built. Any thread it starts inherits this mask,
    // so the signals stay pending for sigwait. SIGHUP is part of the same set and ends the server
    // too.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    PtyServer server(instrument, bitRate);
    if (const int err = server.start(); err != 0) {
        std::fprintf(stderr, "vantrel-sim: cannot create a pseudo-terminal: %s\n",
                     std::strerror(err));
        return 1;
    }
    // A failed link shuts down the server that is already running, so no terminal is left open
    // without its advertised path.
    if (!options.link.empty() && !MakeLink(options.link, server.slavePath())) {
        server.stop();
        return 1;
    }
    // The path alone goes to stdout. The flush matters because a pipe makes stdout fully buffered,
    // and a reader waiting for this line would otherwise block.
    std::printf("%s\n", server.slavePath().c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "vantrel-sim: serving %s%s%s on %s%s%s\n", options.model.c_str(),
                 variant.empty() ? "" : " ", variant.c_str(), server.slavePath().c_str(),
                 options.link.empty() ? "" : " via ", options.link.c_str());

    int signal = 0;
    // Blocks until one of the set's signals arrives; which signal it was does not change the
    // shutdown.
    sigwait(&stopSignals, &signal);
    // The server is stopped before the link is removed. RemoveLink only deletes the link if it
    // still names this device, so a link that another server has since taken over is left alone.
    server.stop();
    if (!options.link.empty()) RemoveLink(options.link, server.slavePath());
    return 0;
}
