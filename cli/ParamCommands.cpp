// vantrel-cli get / set: a model's settings, by the record's field names and
// as the parameter dialog shows them, and changes to them written and read
// back.
#include <cstdio>
#include <iostream>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/SettingsCommands.h"

namespace {

constexpr const char* kGetUsage =
    "usage: vantrel-cli get --model MODEL [--variant V] (--port N | --device PATH | --demo) "
    "[--json]\n"
    "  prints the record's settings by field name, in the quantities set takes, then the\n"
    "  settings as the model's parameter dialog shows them (--json: the whole record)\n";
constexpr const char* kSetUsage =
    "usage: vantrel-cli set --model MODEL [--variant V] (--port N | --device PATH | --demo) "
    "FIELD=VALUE ...\n"
    "  fields and values as the record holds them, the quantities get prints first:\n"
    "  alder, birch: KFactor Offset UnitsCode (1-8) InputType (s, p or 4)\n"
    "  alder: Rate4mA Rate20mA (gallons per minute) FilterCoefficient (0-24)\n"
    "  birch: PulseVolume (the dialog's volume a pulse times the factor of the unit\n"
    "  PulseUnitsCode names: gallons 1, liters 3.785412, cubic feet 0.1336806, cubic\n"
    "  meters 0.003785412), PulseWidth (ms, 50-5000 in steps of 50), PulseUnitsCode\n"
    "  (0x00 cubic feet, 0x10 cubic meters, 0x20 gallons, 0x30 liters)\n"
    "  dune: KFactor Offset InputType (s or p) FlowFilter EnergyFilter (1-10)\n"
    "  FlowRateFactor FlowTotalFactor EnergyRateFactor EnergyTotalFactor (the unit's\n"
    "  factor) TempUnits (F or C) CalcMethod (T1<T2, T2<T1 or absolute) PulseSource\n"
    "  (flow or energy) UnitsPerPulse (up to 99999) PulseWidth (ms) TempRange (0, 1\n"
    "  or 3); --n2-address N names the DuneN2 (248 when absent)\n";

bool HasSettings(const ModelBinding& binding) {
    return binding.settings != nullptr;
}

}  // namespace

int RunGet(const CliArgs& args) {
    const CommandStart start = StartInstrumentCommand(
        args, {"get", kGetUsage, false, &HasSettings, "has no settings to read or write yet"});
    if (!start.target) return start.exitCode;
    const CliTarget* target = &*start.target;
    CSerialPort port;
    if (!OpenTarget(*target, port)) return 1;
    CSerialPort::ExchangeGuard guard(port, "Get");
    CliDriverState state{.n2Address = target->n2Address};
    const int result = GetSettings(BindingOf(*target->model), *target->variant, state.Context(port),
                                   target->json, std::cout, std::cerr);
    port.SetExchangeResult(result);
    return result;
}

int RunSet(const CliArgs& args) {
    const CommandStart start = StartInstrumentCommand(
        args, {"set", kSetUsage, true, &HasSettings, "has no settings to read or write yet"});
    if (!start.target) return start.exitCode;
    const CliTarget* target = &*start.target;
    // Usage errors are found before the instrument is touched.
    if (!CheckAssignments(BindingOf(*target->model), *target->variant, target->rest, std::cerr)) {
        std::fprintf(stderr, "%s", kSetUsage);
        return 2;
    }
    CSerialPort port;
    if (!OpenTarget(*target, port)) return 1;
    CSerialPort::ExchangeGuard guard(port, "Set");
    CliDriverState state{.n2Address = target->n2Address};
    const int result = SetSettings(BindingOf(*target->model), *target->variant, state.Context(port),
                                   target->rest, std::cout, std::cerr);
    port.SetExchangeResult(result);
    return result;
}
