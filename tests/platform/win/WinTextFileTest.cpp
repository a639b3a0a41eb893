// Whole files on Windows: written byte for byte (no line-end translation),
// replaced whole with nothing left beside them, folders and device names
// refused; a link, a mail address or a document handed to the shell.
#include <gtest/gtest.h>
#include <process.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/FileTarget.h"
#include "platform/TextFile.h"
#include "platform/win/WinShellOpen.h"

namespace fs = std::filesystem;

namespace {

struct WinTextFile : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("vantrel-textfile-" + std::to_string(::_getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(WinTextFile, WritesReplaceTheFileWholeByteForByte) {
    const std::string path = Path("record.json");
    const std::string first = "{\n  \"a\": 1\n}\n";
    std::string error;
    ASSERT_TRUE(vantrel::WriteTextFile(path, first, error)) << error;
    EXPECT_EQ(Contents(path), first);
    std::string read;
    ASSERT_TRUE(vantrel::ReadTextFile(path, read, error)) << error;
    EXPECT_EQ(read, first);

    const std::string second(100000, 'x');
    ASSERT_TRUE(vantrel::WriteTextFile(path, second, error)) << error;
    EXPECT_EQ(Contents(path), second);
    // Only the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_TRUE(vantrel::CheckFileTarget(path, error)) << error;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(WinTextFile, FoldersDevicesAndMissingFilesAreRefused) {
    std::string error;
    std::string text;
    EXPECT_FALSE(vantrel::ReadTextFile(Path("missing.json"), text, error));
    EXPECT_EQ(error, "No such file or directory");

    fs::create_directories(dir / "folder");
    struct Case {
        std::string path;
        const char* why;
    };
    const Case refused[] = {
        {Path("folder"), "it is a folder, not a regular file; nothing was written to it"},
        {"NUL", "it is a device, not a regular file; nothing was written to it"},
    };
    for (const Case& c : refused) {
        error.clear();
        EXPECT_FALSE(vantrel::WriteTextFile(c.path, "x", error)) << c.path;
        EXPECT_EQ(error, c.why) << c.path;
        EXPECT_FALSE(vantrel::CheckFileTarget(c.path, error)) << c.path;
        EXPECT_FALSE(vantrel::ReadTextFile(c.path, text, error)) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    // A new file in a folder that is not there cannot be made.
    EXPECT_FALSE(vantrel::WriteTextFile(Path("none\\record.json"), "x", error));
    EXPECT_FALSE(error.empty());
}

// Only web and mail links and existing documents reach the shell: a
// program's name or another scheme never does (nothing here would open).
TEST_F(WinTextFile, TheShellIsHandedOnlyLinksAndDocuments) {
    for (const char* refused :
         {"", "calc.exe", "C:\\windows\\notepad.exe", "file:///C:/windows/notepad.exe",
          "cmd /c echo", "ms-settings:", "http:", "https://example.com/\n/calc.exe",
          "mailto:a@example.com\"calc"})
        EXPECT_FALSE(vantrel::win::ShellOpenLink(refused)) << refused;
    EXPECT_FALSE(vantrel::win::ShellOpenFile(""));
    EXPECT_FALSE(vantrel::win::ShellOpenFile(Path("Missing-Guide.pdf")));
    EXPECT_FALSE(vantrel::win::ShellOpenFile(dir.string()));
}

}  // namespace
