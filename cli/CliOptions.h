#pragma once
// Options every instrument command shares: which model, and where the
// instrument is (--port N, --device PATH or --demo).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/Commands.h"
#include "devices/ModelTable.h"
#include "devices/N2Address.h"
#include "models/ModelBinding.h"
#include "platform/Clock.h"
#include "serial/CSerialPort.h"

struct CliTarget {
    std::optional<Model> model;
    const ModelVariant* variant = nullptr;       // with a model: the --variant, or its default
    int port = 0;                                // --port N
    std::string device;                          // --device PATH
    bool demo = false;                           // --demo: the model's simulator behind the port
    bool json = false;                           // --json
    std::uint8_t n2Address = kN2DefaultAddress;  // --n2-address: the DuneN2's target address
    std::optional<std::uint16_t> eskarWriteKey;  // --write-key: the Eskar sensor's, this run
    CliArgs rest;                                // everything not recognised here, in order
};

// The model by the command line's name or the window's, in any letter case
// ("Grove Battery", "grove-battery"); as --model takes it.
std::optional<Model> ModelByAnyName(std::string_view name);

// The program's usage text.
void PrintUsage(std::FILE* to);
// What a driver borrows from its caller, for one command: the port is
// online once opened, and the N2 target address and the Eskar write key are
// the command line's.
struct CliDriverState {
    int online = 1;
    std::uint8_t n2Address = kN2DefaultAddress;
    std::optional<std::uint16_t> eskarWriteKey;
    CliDriverState() = default;
    explicit CliDriverState(const CliTarget& target)
        : n2Address(target.n2Address), eskarWriteKey(target.eskarWriteKey) {}
    DriverContext Context(CSerialPort& port) {
        DriverContext context;
        context.port = &port;
        context.onlineFlag = &online;
        context.n2Address = &n2Address;
        context.eskarWriteKey = eskarWriteKey;
        return context;
    }
};

// Parses the shared options (--model, --variant, --port, --device, --demo,
// --json, --n2-address); on a usage error prints it and returns nullopt.
std::optional<CliTarget> ParseTarget(const CliArgs& args);

// The start every instrument command shares. --help prints `usage` and
// ends with 0; a usage error (bad option, an argument left over unless the
// command takes FIELD=VALUE arguments, no model, a model the command does
// not serve: `lacks` says why) is printed and ends with 2.
struct CommandStart {
    std::optional<CliTarget> target;  // set when the command goes on
    int exitCode = 0;                 // else the code to end with
};
struct CommandSpec {
    const char* name;   // "poll"
    const char* usage;  // printed with --help and after a usage error
    bool takesArguments = false;
    // Whether the model has what the command needs, and what to say if not
    // ("cannot be polled yet").
    bool (*serves)(const ModelBinding& binding) = nullptr;
    const char* lacks = "";
};
CommandStart StartInstrumentCommand(const CliArgs& args, const CommandSpec& command);

// Opens `port` for the target at the model's line speed. On failure prints the
// reason and returns false.
bool OpenTarget(const CliTarget& target, CSerialPort& port);

// The time a --demo runs on: the system's, or with VANTREL_DEMO_CLOCK=virtual
// time that moves only by the waits of the exchanges, so that a demo run
// does not wait for real and ends the same however busy the machine is.
vantrel::Clock& DemoClock();
