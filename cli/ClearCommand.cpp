// vantrel-cli clear: the model's Clear Totals, as the main window runs it
// once its question has been answered Yes, then one poll to show the result.
#include <cstdio>
#include <string>

#include "cli/CliOptions.h"
#include "cli/Commands.h"

namespace {

constexpr const char* kUsage =
    "usage: vantrel-cli clear --model MODEL [--variant V] (--port N | --device PATH | --demo)\n"
    "  clears the instrument's totals without asking (the window asks first)\n";

}  // namespace

int RunClear(const CliArgs& args) {
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", kUsage);
            return 0;
        }
    }
    const auto target = ParseTarget(args);
    if (!target) return 2;
    if (!target->rest.empty()) {
        std::fprintf(stderr, "vantrel-cli clear: unknown argument '%s'\n%s",
                     target->rest.front().c_str(), kUsage);
        return 2;
    }
    if (!target->model) {
        std::fprintf(stderr, "vantrel-cli clear: no model given\n%s", kUsage);
        return 2;
    }
    const ModelBinding& binding = BindingOf(*target->model);
    if (!binding.clearTotals) {
        std::fprintf(stderr, "vantrel-cli clear: the %s has no totals to clear\n%s",
                     std::string(InfoOf(*target->model).name).c_str(), kUsage);
        return 2;
    }
    CSerialPort port;
    if (!OpenTarget(*target, port)) return 1;
    CSerialPort::ExchangeGuard guard(port);
    CliDriverState state{.n2Address = target->n2Address};
    if (const int result = binding.clearTotals(state.Context(port), *target->variant);
        result != 0) {
        std::fprintf(stderr, "vantrel-cli clear: the instrument did not take the clear (%d)\n",
                     result);
        return 1;
    }
    std::printf("Totals cleared\n");
    return 0;
}
