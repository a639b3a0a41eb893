#pragma once
// Options every instrument command shares: which model, and where the
// instrument is (--port N, --device PATH or --demo).
#include <cstdio>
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
    CliArgs rest;                           // everything not recognised here, in order
};

// The program's usage text.
void PrintUsage(std::FILE* to);

// Parses the shared options (--model, --variant, --port, --device, --demo,
// --json); on a usage error prints it and returns nullopt.
std::optional<CliTarget> ParseTarget(const CliArgs& args);

// Opens `port` for the target at the model's line speed. On failure prints the
// reason and returns false.
bool OpenTarget(const CliTarget& target, CSerialPort& port);
