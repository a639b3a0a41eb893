#pragma once
// A folder of the running test's own under the system's temporary folder,
// named after the process and the test ("vantrel-journal-1234-TestName"),
// empty when the test starts and removed when it ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path TestFolderPath(const std::string& prefix) {
    return std::filesystem::temp_directory_path() /
           (prefix + "-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

class TestFolder {
public:
    explicit TestFolder(const std::string& prefix) : path_(TestFolderPath(prefix)) {
        std::filesystem::remove_all(path_);
    }
    ~TestFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
