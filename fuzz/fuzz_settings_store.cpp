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

// Every write syncs the store's file to its disk, which on a disk costs more
// than everything else an input does (some 100 inputs a second on a busy
// machine). A memory file system takes the same calls and syncs for nothing,
// about thirty times as many a second; the temporary folder serves where
// there is none.
std::filesystem::path MemoryOrTemporaryFolder() {
    const char* shared = "/dev/shm";
    std::error_code error;
    if (std::filesystem::is_directory(shared, error) && ::access(shared, W_OK | X_OK) == 0)
        return shared;
    return std::filesystem::temp_directory_path();
}

// This process's own folder, gone when the fuzzer exits.
struct ScratchFolder {
    std::filesystem::path path = MemoryOrTemporaryFolder() /
                                 ("vantrel-fuzz-store-" + std::to_string(::getpid()));
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

const std::filesystem::path& Folder() {
    static const ScratchFolder folder;
    return folder.path;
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
