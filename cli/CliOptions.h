#pragma once
// Options every instrument command shares: which model, and where the
// instrument is (--port N, --device PATH or --demo).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "devices/ModelTable.h"
#include "models/ModelBinding.h"
#include "serial/CSerialPort.h"

struct CliTarget {
    std::optional<Model> model;
    const ModelVariant* variant = nullptr;  // with a model: the --variant, or its default
    int port = 0;                           // --port N
    std::string device;                     // --device PATH
    bool demo = false;                      // --demo: the model's simulator behind the port
    bool json = false;                      // --json
    std::uint8_t n2Address = 248;           // --n2-address: the DuneN2's target address
    CliArgs rest;                           // everything not recognised here, in order
};

// What a driver borrows from the main window, for one command: the port is
// online once opened, and the N2 target address is the command line's.
struct CliDriverState {
    int online = 1;
    std::uint8_t n2Address = 248;
    DriverContext Context(CSerialPort& port) {
        DriverContext context;
        context.port = &port;
        context.onlineFlag = &online;
        context.n2Address = &n2Address;
        return context;
    }
};

// Parses the shared options (--model, --variant, --port, --device, --demo,
// --json, --n2-address); on a usage error prints it and returns nullopt.
std::optional<CliTarget> ParseTarget(const CliArgs& args);

// Opens `port` for the target at the model's line speed. On failure prints the
// reason and returns false.
bool OpenTarget(const CliTarget& target, CSerialPort& port);
