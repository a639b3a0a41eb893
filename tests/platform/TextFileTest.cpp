// Whole files written and read: only regular files are replaced, links are
// followed, and reading a pipe or a device ends instead of hanging.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/FileTarget.h"
#include "platform/TextFile.h"
#include "tests/support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

struct TextFileTest : ::testing::Test {
    TestFolder folder{"vantrel-textfile"};
    const fs::path& dir = folder.path();
    void SetUp() override { fs::create_directories(dir); }

    std::string Path(const char* name) const { return (dir / name).string(); }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Everything in the folder: a refused write leaves no temporary file.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A path that exists and is not a regular file is refused with its kind
// named, and is still what it was; so is a link that leads to one.
TEST_F(TextFileTest, WhatIsNotARegularFileIsRefusedAndLeftAlone) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    fs::create_directory(Path("folder"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink("/dev/null", Path("to-device"));
    fs::create_symlink(Path("pipe"), Path("to-pipe"));
    fs::create_symlink("folder", Path("to-folder"));
    // A device node of our own where the system lets us make one.
    const bool haveNode = ::mknod(Path("node").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;

    struct Case {
        const char* name;
        const char* why;
        bool isLink;
        fs::file_type type;  // what the path itself must still be
    } cases[] = {
        {"pipe", "it is a pipe, not a regular file", false, fs::file_type::fifo},
        {"folder", "it is a folder, not a regular file", false, fs::file_type::directory},
        {"socket", "it is a socket, not a regular file", false, fs::file_type::socket},
        {"to-device", "it leads to a device, not a regular file", true, fs::file_type::symlink},
        {"to-pipe", "it leads to a pipe, not a regular file", true, fs::file_type::symlink},
        {"to-folder", "it leads to a folder, not a regular file", true, fs::file_type::symlink},
        {"node", "it is a device, not a regular file", false, fs::file_type::character},
    };
    const auto before = Names();
    for (const Case& c : cases) {
        if (std::string(c.name) == "node" && !haveNode) continue;
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(vantrel::WriteTextFile(Path(c.name), "{}\n", error));
        EXPECT_EQ(error, std::string(c.why) + "; nothing was written to it");
        EXPECT_EQ(fs::symlink_status(Path(c.name)).type(), c.type);
        std::string checkError;
        EXPECT_FALSE(vantrel::CheckFileTarget(Path(c.name), checkError));
        EXPECT_EQ(checkError, error);
    }
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    ::close(sock);
}

// A link is followed: the file it names is replaced (keeping its
// permissions) and the link stays a link; a link to nothing yet creates
// the file it names.
TEST_F(TextFileTest, ALinkIsFollowedAndStaysALink) {
    fs::create_directory(Path("elsewhere"));
    const std::string real = Path("elsewhere/settings.json");
    std::ofstream(real) << "old";
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("elsewhere/settings.json", Path("link"));
    fs::create_symlink(Path("link"), Path("link-to-link"));
    fs::create_symlink("elsewhere/new.json", Path("dangling"));

    std::string error;
    ASSERT_TRUE(vantrel::WriteTextFile(Path("link-to-link"), "new", error)) << error;
    EXPECT_EQ(Contents(real), "new");
    EXPECT_TRUE(fs::is_symlink(Path("link")));
    EXPECT_TRUE(fs::is_symlink(Path("link-to-link")));
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    ASSERT_TRUE(vantrel::WriteTextFile(Path("dangling"), "made", error)) << error;
    EXPECT_TRUE(fs::is_symlink(Path("dangling")));
    EXPECT_EQ(Contents(Path("elsewhere/new.json")), "made");

    // A plain file is replaced as before, and nothing else is left.
    ASSERT_TRUE(vantrel::WriteTextFile(Path("plain"), "one", error)) << error;
    ASSERT_TRUE(vantrel::WriteTextFile(Path("plain"), "two", error)) << error;
    EXPECT_EQ(Contents(Path("plain")), "two");
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"dangling", "elsewhere", "link", "link-to-link", "plain"}));
}

TEST_F(TextFileTest, CheckSaysWhetherAWriteWouldBeTakenAndLeavesNothing) {
    std::string error;
    EXPECT_TRUE(vantrel::CheckFileTarget(Path("report.pdf"), error)) << error;
    EXPECT_FALSE(fs::exists(Path("report.pdf")));
    EXPECT_FALSE(vantrel::CheckFileTarget(Path("no-such-folder/report.pdf"), error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_TRUE(Names().empty());
}

// A pipe that no program writes to ends in an error after the wait it is
// given (none here); one that was written to reads whole; a device that
// never ends stops at the size limit; a folder is no file.
TEST_F(TextFileTest, ReadingAPipeOrDeviceEndsWithAClearResult) {
    const std::string pipe = Path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string text;
    std::string error;
    EXPECT_FALSE(vantrel::ReadTextFile(pipe, text, error, std::chrono::milliseconds(0)));
    EXPECT_EQ(error, "nothing arrived from it for 0.0 s (a pipe that no program writes to?)");

    // A reader of our own keeps what was written in the pipe after its
    // writer has gone.
    const int keep = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(keep, 0);
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "{\"a\": 1}\n", 9), 9);
    ::close(writer);
    EXPECT_TRUE(vantrel::ReadTextFile(pipe, text, error, std::chrono::milliseconds(0))) << error;
    EXPECT_EQ(text, "{\"a\": 1}\n");
    ::close(keep);

    EXPECT_FALSE(vantrel::ReadTextFile("/dev/zero", text, error));
    EXPECT_EQ(error, "file too large");
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(vantrel::ReadTextFile(dir.string(), text, error));
    EXPECT_EQ(error, "it is a folder, not a file");
}

}  // namespace
