// fuzz_replay TARGET [FOLDER|FILE]...: runs one fuzz target over every file
// given or found in the folders (a folder that does not exist holds
// nothing), then over the empty input. A crash or a sanitizer report ends
// the program as it would end the fuzzer; otherwise it prints how many
// inputs ran and ends with 0.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ReplayTargets.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsUnder(const std::vector<std::string>& places) {
    std::vector<fs::path> inputs;
    for (const std::string& place : places) {
        std::error_code error;
        if (fs::is_regular_file(place, error)) {
            inputs.emplace_back(place);
            continue;
        }
        if (!fs::is_directory(place, error)) continue;
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(place, error))
            if (entry.is_regular_file(error)) found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        inputs.insert(inputs.end(), found.begin(), found.end());
    }
    return inputs;
}

// The input in a buffer of exactly its size, so that a read past its end
// is a sanitizer report here as in the fuzzer.
int RunOne(const ReplayTarget& target, const std::string& bytes) {
    auto buffer = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    return target.run(buffer.get(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET [FOLDER|FILE]...\ntargets:");
        for (const auto& target : ReplayTargets())
            std::fprintf(stderr, " %.*s", static_cast<int>(target.name.size()), target.name.data());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const std::string name = argv[1];
    const auto& targets = ReplayTargets();
    const auto target = std::find_if(targets.begin(), targets.end(),
                                     [&](const ReplayTarget& t) { return t.name == name; });
    if (target == targets.end()) {
        std::fprintf(stderr, "fuzz_replay: no target '%s'\n", name.c_str());
        return 2;
    }
    const auto inputs = InputsUnder(std::vector<std::string>(argv + 2, argv + argc));
    for (const fs::path& input : inputs) {
        std::ifstream file(input, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        RunOne(*target, bytes);
    }
    RunOne(*target, {});
    std::printf("%s: %zu inputs and the empty input ran clean\n", name.c_str(), inputs.size());
    return 0;
}
