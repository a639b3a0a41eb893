// vantrel-cli zero-temps: the Dune BN/MB's "Zero Temp. Diff.", as its
// parameter dialog runs it once the question has been answered Yes: the
// corrections that make both probes read their mean, sent at once.
#include <cstdio>

#include "cli/CliJournal.h"
#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "devices/CDuneDevice.h"
#include "devices/ReadRetry.h"
#include "rules/DuneNetSettings.h"
#include "rules/NumberText.h"

namespace {

constexpr const char* kUsage =
    "usage: vantrel-cli zero-temps --model dune --variant net (--port N | --device PATH | "
    "--demo)\n"
    "  zeroes the temperature difference of a Dune BN/MB whose two probes are held at the\n"
    "  same temperature (the dialog asks first), then prints the corrections and readings\n";

bool ZeroesTemperatures(const VariantCapabilities& can) {
    return can.temperatureZeroing;
}

}  // namespace

int RunZeroTemps(const CliArgs& args) {
    const CommandStart start = StartInstrumentCommand(
        args,
        {"zero-temps", kUsage, false,
         [](const ModelBinding& b) { return FirstVariantWith(b, &ZeroesTemperatures) != nullptr; },
         "has no temperature corrections"});
    if (!start.target) return start.exitCode;
    const CliTarget& target = *start.target;
    if (!target.variant->can.temperatureZeroing) {
        std::fprintf(stderr,
                     "vantrel-cli zero-temps: only the Dune BN/MB (--variant net) has "
                     "temperature corrections\n%s",
                     kUsage);
        return 2;
    }
    CSerialPort port;
    if (!OpenTarget(target, port)) return 1;
    CSerialPort::ExchangeGuard guard(port);
    CliDriverState state;
    CDuneDevice device(state.Context(port));
    DuneRecord record;
    // The display unit the readings are shown in comes from the full read.
    if (ReadWithRetry([&] { return device.ReadAllNet(record); }) != kReadOk) {
        std::fprintf(stderr, "Error Communicating to Module, Check Serial and Power Cables\n");
        return 1;
    }
    // The corrections are worked out and written in one step: the journal
    // keeps what they were before it, and what they are after.
    const auto corrections = [&record] {
        return JournalValues{{"T1Correction", FieldValueJson(FieldValue(record.T1Correction))},
                             {"T2Correction", FieldValueJson(FieldValue(record.T2Correction))}};
    };
    CliJournal journal("zero-temps", target, port);
    journal.Intent().asFound = corrections();
    journal.Begin();
    const ZeroingOutcome outcome = ZeroTemperatureCorrections(device, record, NoProgress());
    journal.Finish(outcome.result == kReadOk ? "done"
                   : outcome.computed        ? "failed: written but not confirmed"
                                             : "failed: no answer",
                   outcome.computed ? corrections() : JournalValues{});
    if (outcome.result != kReadOk) {
        std::fprintf(stderr, "Error Communicating to Module, Check Serial and Power Cables\n");
        if (outcome.computed)
            std::fprintf(stderr,
                         "computed but not confirmed: T1 Correction = %s, T2 Correction = %s\n",
                         FormatFixed(record.T1Correction, 4).c_str(),
                         FormatFixed(record.T2Correction, 4).c_str());
        return 1;
    }
    const char units = record.TempUnits == 'C' ? 'C' : 'F';
    std::printf("T1 Correction = %s\nT2 Correction = %s\nT1 = %s %c\nT2 = %s %c\n",
                FormatFixed(record.T1Correction, 4).c_str(),
                FormatFixed(record.T2Correction, 4).c_str(), FormatFixed(record.Temp1, 4).c_str(),
                units, FormatFixed(record.Temp2, 4).c_str(), units);
    return 0;
}
