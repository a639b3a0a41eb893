#pragma once
// Widget tests send parameters and clear totals, which the program records
// in the user's change journal: a test run keeps its own data folder, made
// for the run and removed after it, unless the caller has chosen one.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class PrivateDataFolder {
public:
    PrivateDataFolder() {
        if (std::getenv("XDG_DATA_HOME")) return;
        folder_ = std::filesystem::temp_directory_path() /
                  ("vantrel-test-data-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
    }
    ~PrivateDataFolder() {
        if (folder_.empty()) return;
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    PrivateDataFolder(const PrivateDataFolder&) = delete;
    PrivateDataFolder& operator=(const PrivateDataFolder&) = delete;

private:
    std::filesystem::path folder_;
};
