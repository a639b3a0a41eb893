// The settings store's file as anything a disk may hold: reading it never
// crashes, and a write after a damaged read keeps the damaged file aside
// rather than failing or losing it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/SettingsStore.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("vantrel-fuzz-store-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    const std::string path = (Folder() / "settings.reg").string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }

    vantrel::SettingsStore store(path);
    const std::string key = "HKEY_CURRENT_USER\\Software\\Vantrel";
    volatile std::size_t sink = store.values(key).size();
    (void)store.keyExists(key);
    (void)store.readValue(key, "CommPort");
    (void)sink;

    // A write always ends in a readable store holding the value written.
    const vantrel::SettingsStore::Bytes value{3, 0, 0, 0};
    if (!store.writeValue(key, "CommPort", value)) std::abort();
    const auto back = vantrel::SettingsStore(path).readValue(key, "CommPort");
    if (!back || *back != value) std::abort();
    return 0;
}
