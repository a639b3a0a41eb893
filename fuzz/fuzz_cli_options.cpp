// The command line's arguments as anything a user or a script may pass: the
// shared options, FIELD=VALUE assignments and a settings file's text are
// checked before anything is opened, with a usage error and never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/SettingsCommands.h"
#include "models/ModelBinding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Arguments are separated by NUL, as the system hands them over.
    CliArgs args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    if (args.size() > 64) return 0;  // beyond any command line a shell passes on
    const auto target = ParseTarget(args);
    if (!target || !target->model || target->variant == nullptr) return 0;

    const ModelBinding& binding = BindingOf(*target->model);
    std::ostringstream err;
    (void)CheckAssignments(binding, *target->variant, target->rest, err);
    std::string fileText;
    for (const std::string& arg : target->rest) fileText += arg + "\n";
    (void)CheckSettingsFile(binding, *target->variant, fileText, err);
    return 0;
}
