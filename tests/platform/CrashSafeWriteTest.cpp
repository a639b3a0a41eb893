// Every file the program writes goes through one writer (WriteTextFile; the
// settings store on top of it). A writer killed in the middle, or refused by
// the disk part way, leaves the old file as it was and no part of the new
// one anywhere: at most a complete copy under a temporary name when the kill
// lands between naming and renaming.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "tests/support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

struct CrashSafeWriteTest : ::testing::Test {
    TestFolder folder{"vantrel-crashsafe"};
    const fs::path& dir = folder.path();
    std::string target;
    void SetUp() override {
        fs::create_directories(dir);
        target = (dir / "settings.json").string();
        std::ofstream(target) << "old contents\n";
    }

    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The target holds the old text or the whole new one, and any other
    // file in the folder is a whole copy of the new text.
    void ExpectOldOrWhole(const std::string& whole, const std::string& when) const {
        const std::string now = Contents(target);
        EXPECT_TRUE(now == "old contents\n" || now == whole)
            << when << ": the file holds " << now.size() << " bytes";
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path() == target) continue;
            EXPECT_EQ(fs::file_size(entry.path()), whole.size())
                << when << ": part of a new file left as " << entry.path().filename();
        }
    }
};

// How much of a file in `folder` the process `pid` has open for writing
// holds so far (named or not yet named); 0 when it has none open.
std::uint64_t BytesInItsNewFile(pid_t pid, const fs::path& folder) {
    std::uint64_t most = 0;
    std::error_code error;
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : fs::directory_iterator(fds, error)) {
        const auto to = fs::read_symlink(entry.path(), error);
        if (error || to.string().rfind(folder.string(), 0) != 0) continue;
        struct stat st {};
        if (::stat(entry.path().c_str(), &st) == 0)
            most = std::max(most, static_cast<std::uint64_t>(st.st_size));
    }
    return most;
}

// Kills a writer of 64 MB at several points (at once, after the first
// megabyte of the new file, near its end): whenever it dies, nothing half-written remains.
TEST_F(CrashSafeWriteTest, AWriterKilledAnywhereLeavesTheOldFileOrTheWholeNewOne) {
    const std::string whole(64u << 20, 'n');
    for (const std::uint64_t killAfter :
         {std::uint64_t{0}, std::uint64_t{1} << 20, std::uint64_t{60} << 20}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string error;
            vantrel::WriteTextFile(target, whole, error);
            ::_exit(0);
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (killAfter > 0 && BytesInItsNewFile(child, dir) < killAfter &&
               std::chrono::steady_clock::now() < giveUp) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) break;  // done already
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ExpectOldOrWhole(whole, "killed after " + std::to_string(killAfter) + " bytes");
    }
}

// The disk refuses the write part way (a file size limit stands in for a
// full disk): the writer says so, the old file is intact and nothing is left
// beside it. The settings store, which writes through the same writer, too.
TEST_F(CrashSafeWriteTest, AWriteTheDiskRefusesPartWayChangesNothing) {
    struct Writer {
        const char* name;
        std::string before;  // what the file holds before the write
        std::function<bool(const std::string& path)> write;
    };
    const std::string big(2u << 20, 'n');
    const Writer writers[] = {
        {"WriteTextFile", "old contents\n",
         [&](const std::string& path) {
             std::string error;
             return vantrel::WriteTextFile(path, big, error) || error.empty();
         }},
        {"SettingsStore",
         "Vantrel settings store 1\n[HKEY_CURRENT_USER\\Software\\Vantrel]\n\"CommPort\"=hex:03\n",
         [&](const std::string& path) {
             vantrel::SettingsStore store(path);
             return store.writeValue("HKEY_CURRENT_USER\\Software\\Vantrel", "Big",
                                     vantrel::SettingsStore::Bytes(1u << 20, 0xAB)) ||
                    store.saveError() == 0;
         }},
    };
    for (const Writer& writer : writers) {
        std::ofstream(target, std::ios::trunc) << writer.before;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64 * 1024, 64 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // 0 when the write was refused and said so.
            ::_exit(writer.write(target) ? 1 : 0);
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << writer.name << " did not report the refused write";
        EXPECT_EQ(Contents(target), writer.before) << writer.name;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"settings.json"}) << writer.name;
    }
}

}  // namespace
