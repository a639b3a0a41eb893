// vantrel-cli get / set: a model's settings, by the record's field names and
// as the parameter dialog shows them, and changes to them written and read
// back.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "cli/CliJournal.h"
#include "cli/CliOptions.h"
#include "cli/OptionPairs.h"
#include "cli/Commands.h"
#include "cli/SettingsCommands.h"
#include "devices/N2Address.h"
#include "platform/FileTarget.h"
#include "platform/TextFile.h"

namespace {

// Printed alone when --save lacks a value, and passed to StartInstrumentCommand for its own usage
// errors.
constexpr const char* kGetUsage =
    "usage: vantrel-cli get --model MODEL [--variant V] (--port N | --device PATH | --demo) "
    "[--json] [--save FILE]\n"
    "  prints the record's settings by field name, in the quantities set takes, then the\n"
    "  settings as the model's parameter dialog shows them (--json: the whole record);\n"
    "  --save FILE keeps the whole record in a settings file for set --file\n";
constexpr const char* kSetUsageHead =
    "usage: vantrel-cli set --model MODEL [--variant V] (--port N | --device PATH | --demo) "
    "[--file FILE] [FIELD=VALUE ...]\n"
    "  --file FILE writes the settings of a file saved by get --save (the same model\n"
    "  and variant only), then any FIELD=VALUE, and prints what changes\n"
    "  fields and values as the record holds them, the quantities get prints first:\n";

// The usage with every model's settings, made once from the field tables.
const char* SetUsage() {
    // Built on the first call and kept in a static, so the returned pointer stays valid for the
    // rest of the run.
    static const std::string usage = kSetUsageHead + SettingsListing() +
                                     "  --n2-address N names the DuneN2 (" +
                                     std::to_string(kN2DefaultAddress) + " when absent)\n";
    return usage.c_str();
}

// Models without a settings table are refused with "has no settings to read or write yet".
bool HasSettings(const ModelBinding& binding) {
    return binding.settings != nullptr;
}

// Takes "NAME VALUE" out of `args`. False, saying so, on a NAME without its
// value.
bool TakeOption(CliArgs& args, const std::string& name, std::optional<std::string>& value) {
    // An option followed by an empty string counts as missing its value too, since TakeOptionValue
    // refuses it.
    if (TakeOptionValue(args, name, value)) return true;
    std::fprintf(stderr, "vantrel-cli: %s needs a value\n", name.c_str());
    return false;
}

}  // namespace

int RunGet(const CliArgs& given) {
    CliArgs args = given;
    std::optional<std::string> savePath;
    // --save is taken out first, so the shared option parsing never sees it.
    if (!TakeOption(args, "--save", savePath)) {
        std::fprintf(stderr, "%s", kGetUsage);
        return 2;
    }
    const CommandStart start = StartInstrumentCommand(
        args, {"get", kGetUsage, false, &HasSettings, "has no settings to read or write yet"});
    if (!start.target) return start.exitCode;
    const CliTarget* target = &*start.target;
    // A file that could not be written is found before the instrument is read.
    if (std::string error; savePath && !vantrel::CheckFileTarget(*savePath, error)) {
        std::fprintf(stderr, "vantrel-cli: cannot write %s: %s\n", savePath->c_str(),
                     error.c_str());
        // An unwritable --save target is a usage error: exit 2, before the port is opened.
        return 2;
    }
    CSerialPort port;
    if (!OpenTarget(*target, port)) return 1;
    CSerialPort::ExchangeGuard guard(port, "Get");
    CliDriverState state(*target);
    // With --save the whole record goes to the file; otherwise it is printed, as JSON when --json
    // was given.
    const int result = savePath
                           ? SaveSettings(BindingOf(*target->model), *target->variant,
                                          state.Context(port), *savePath, std::cout, std::cerr)
                           : GetSettings(BindingOf(*target->model), *target->variant,
                                         state.Context(port), target->json, std::cout, std::cerr);
    // The command's exit code is also handed to the port's exchange.
    port.SetExchangeResult(result);
    return result;
}

int RunSet(const CliArgs& given) {
    CliArgs args = given;
    std::optional<std::string> filePath;
    if (!TakeOption(args, "--file", filePath)) {
        std::fprintf(stderr, "%s", SetUsage());
        return 2;
    }
    const CommandStart start = StartInstrumentCommand(
        args, {"set", SetUsage(), true, &HasSettings, "has no settings to read or write yet"});
    if (!start.target) return start.exitCode;
    const CliTarget* target = &*start.target;
    const ModelBinding& binding = BindingOf(*target->model);
    // Usage errors and a file that cannot be loaded are found before the
    // instrument is touched.
    std::string fileText;
    // The file is read and checked against the model and variant before the port is opened. A bad
    // file exits 2.
    if (filePath) {
        std::string error;
        if (!vantrel::ReadTextFile(*filePath, fileText, error)) {
            std::fprintf(stderr, "vantrel-cli: cannot read %s: %s\n", filePath->c_str(),
                         error.c_str());
            return 2;
        }
        if (!CheckSettingsFile(binding, *target->variant, fileText, std::cerr)) return 2;
    }
    // Without --file the assignments are always checked, even an empty list. With --file they are
    // checked only when some FIELD=VALUE follows.
    if ((!filePath || !target->rest.empty()) &&
        !CheckAssignments(binding, *target->variant, target->rest, std::cerr)) {
        std::fprintf(stderr, "%s", SetUsage());
        return 2;
    }
    CSerialPort port;
    if (!OpenTarget(*target, port)) return 1;
    CSerialPort::ExchangeGuard guard(port, "Set");
    CliDriverState state(*target);
    // The journal's operation is "set-file" or "set". The watch passed to the setter lets it
    // record what it finds and writes.
    CliJournal journal(filePath ? "set-file" : "set", *target, port);
    JournalSetWatch watch(journal);
    const int result =
        filePath ? SetSettingsFromFile(binding, *target->variant, state.Context(port), fileText,
                                       target->rest, std::cout, std::cerr, &watch)
                 : SetSettings(binding, *target->variant, state.Context(port), target->rest,
                               std::cout, std::cerr, &watch);
    port.SetExchangeResult(result);
    return result;
}
