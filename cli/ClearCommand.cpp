// vantrel-cli clear: the model's Clear Totals, as the main window runs it
// once its question has been answered Yes, then one poll to show the result.
#include <cstdio>
#include <string>

#include "cli/CliJournal.h"
#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "models/RecordJournal.h"

namespace {

constexpr const char* kUsage =
    "usage: vantrel-cli clear --model MODEL [--variant V] (--port N | --device PATH | --demo)\n"
    "  clears the instrument's totals without asking (the window asks first)\n";

}  // namespace

// Refuses with 2 a model without clearTotals or a variant without totals, and with 1 a port that
// will not open or a clear the instrument rejects.
int RunClear(const CliArgs& args) {
    const CommandStart start = StartInstrumentCommand(
        args,
        {"clear", kUsage, false, [](const ModelBinding& b) { return b.clearTotals != nullptr; },
         "has no totals to clear"});
    if (!start.target) return start.exitCode;
    const CliTarget* target = &*start.target;
    const ModelBinding& binding = BindingOf(*target->model);
    // The model can clear totals, but this variant has none, so it is refused as a usage error.
    if (!HasTotals(binding, *target->variant)) {
        std::fprintf(stderr, "vantrel-cli clear: the %s (variant %s) has no totals to clear\n%s",
                     std::string(InfoOf(binding.model).name).c_str(),
                     std::string(target->variant->cliName).c_str(), kUsage);
        return 2;
    }
    CSerialPort port;
    if (!OpenTarget(*target, port)) return 1;
    // Names the exchange; its result is recorded once the clear returns.
    CSerialPort::ExchangeGuard guard(port, "Clear Totals");
    CliDriverState state(*target);
    // The journal keeps the totals the clear throws away: one poll first.
    CliJournal journal("clear", *target, port);
    if (journal.Enabled()) {
        const PollOutcome before = binding.poll(state.Context(port), *target->variant);
        if (!before.Failed()) {
            journal.TakeIdentity(before.recordJson);
            journal.Intent().totalsBefore = RecordJsonValuesNamed(before.recordJson, "Total");
        }
        journal.Begin();
    }
    // Any nonzero result is a rejection. It is both journalled and printed, and the command ends
    // with 1.
    const int result = binding.clearTotals(state.Context(port), *target->variant);
    port.SetExchangeResult(result);
    if (result != 0) {
        journal.Finish("failed: the instrument did not take the clear (" + std::to_string(result) +
                       ")");
        std::fprintf(stderr, "vantrel-cli clear: the instrument did not take the clear (%d)\n",
                     result);
        return 1;
    }
    journal.Finish("done");
    std::printf("Totals cleared\n");
    return 0;
}
