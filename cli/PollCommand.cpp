// vantrel-cli poll: the main window's poll of the model, printed: the page
// writes in order as "id: text" (markup as the plain text the page shows),
// or one JSON object keyed by element id with the exact strings the window
// is given, plus the record.
#include <cstdio>
#include <string>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "devices/RecordField.h"
#include "models/PageText.h"
#include "platform/ShownText.h"

namespace {

constexpr const char* kUsage =
    "usage: vantrel-cli poll --model MODEL [--variant V] (--port N | --device PATH | --demo) "
    "[--json]\n";

// Control characters from the line replaced before the markup is decoded,
// so the UTF-8 that decoding yields is left whole.
PageWrite ShownWrite(PageWrite write) {
    write.value = vantrel::ShownText(write.value);
    return write;
}

void Print(const PollOutcome& outcome, bool json) {
    if (!json) {
        // As the page shows it: no markup on the terminal.
        for (const PageWrite& write : outcome.writes)
            std::printf("%s: %s\n", write.id.c_str(), PlainPageText(ShownWrite(write)).c_str());
        return;
    }
    std::string out = "{";
    for (const PageWrite& write : outcome.writes)
        out += JsonQuoted(write.id) + ": " + JsonQuoted(write.value) + ", ";
    out += "\"record\": " + (outcome.recordJson.empty() ? "null" : outcome.recordJson) + "}";
    std::printf("%s\n", out.c_str());
}

}  // namespace

int RunPoll(const CliArgs& args) {
    const CommandStart start = StartInstrumentCommand(
        args, {"poll", kUsage, false, [](const ModelBinding& b) { return b.poll != nullptr; },
               "cannot be polled yet"});
    if (!start.target) return start.exitCode;
    const CliTarget* target = &*start.target;
    CSerialPort port;
    if (!OpenTarget(*target, port)) return 1;
    PollOutcome outcome;
    {
        CSerialPort::ExchangeGuard guard(port, "Poll");
        CliDriverState state(*target);
        outcome = BindingOf(*target->model).poll(state.Context(port), *target->variant);
        port.SetExchangeResult(outcome.result);
    }
    // A poll that failed part way shows what it wrote before its message,
    // as the window does.
    if (outcome.Failed() && outcome.writes.empty()) {
        std::fprintf(stderr, "%s\n", outcome.failureText.c_str());
        return 1;
    }
    Print(outcome, target->json);
    if (outcome.Failed()) {
        std::fprintf(stderr, "%s\n", outcome.failureText.c_str());
        return 1;
    }
    return 0;
}
