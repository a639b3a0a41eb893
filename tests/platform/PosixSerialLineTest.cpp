// CSerialPort over a real pseudo-terminal through the port map and
// PosixSerialLine: quiet-time reads, purging writes, markers, exclusive
// access, the vanished device and the failures of Open. Real time: a wait
// can only come out longer on a busy machine, so each upper bound sits
// halfway to the wrong behaviour it rules out, never just above the right
// one, and the instrument's side waits for conditions, not durations.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/PosixSerialLine.h"
#include "platform/SystemErrorText.h"
#include "serial/CSerialPort.h"
#include "tests/platform/PtyTestSupport.h"

using namespace std::chrono_literals;
using vantrel::testing::MillisecondsSince;
using vantrel::testing::PtyPair;
using vantrel::testing::ScratchEnvironment;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Port 12 is the pty: numbers above 9 must work like any other.
constexpr int kPort = 12;

struct PtyPortFixture : ::testing::Test {
    ScratchEnvironment env{"pty-port"};
    PtyPair pty;
    CSerialPort port;

    void SetUp() override {
        ASSERT_FALSE(pty.path.empty());
        env.setPorts(std::to_string(kPort) + "=" + pty.path);
        port.SetPortNumber(kPort);
        port.SetBaudRate(9600);
        ASSERT_EQ(port.Open(), 0) << vantrel::SystemErrorText(port.LastOpenError());
    }
};

TEST_F(PtyPortFixture, OpenConfiguresRaw8N1WithoutFlowControl) {
    termios t{};
    ASSERT_EQ(::tcgetattr(pty.slave, &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), B9600);
    EXPECT_EQ(::cfgetispeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
}

TEST_F(PtyPortFixture, SilentLineEndsReadsAfterTheirQuietTime) {
    struct Case {
        const char* what;
        bool until;
        int q;
        double expectedMs;
    } cases[] = {{"Read q=0", false, 0, 500}, {"ReadUntil q=1", true, 1, 500}};
    for (const auto& c : cases) {
        char buf[65];
        std::size_t len = 64;
        const auto t0 = SteadyClock::now();
        const int rc = c.until ? port.ReadUntil(buf, len, ">", 1, c.q) : port.Read(buf, len, c.q);
        const double ms = MillisecondsSince(t0);
        EXPECT_EQ(rc, 0) << c.what;
        EXPECT_EQ(len, 0u) << c.what;
        EXPECT_STREQ(buf, "") << c.what;
        EXPECT_GE(ms, c.expectedMs - 5) << c.what;
        // One more quiet count would wait 0.5 s longer.
        EXPECT_LT(ms, c.expectedMs + 250) << c.what;
    }
}

TEST_F(PtyPortFixture, WriteDiscardsLeftoversAndAReplyInPartsComesBackWhole) {
    const std::string leftOver = "left over from before";
    pty.send(leftOver);
    // The pty hands bytes on in the background: wait until the port has them.
    ASSERT_TRUE(pty.waitForInput(leftOver.size()));
    ASSERT_EQ(port.Write("v\r"), 0);
    EXPECT_EQ(pty.received(), "v\r");
    // Parts 100 ms apart, well inside the 0.5 s of quiet that ends a read.
    SteadyClock::time_point lastPart;
    std::thread instrument([&] {
        pty.send("\r\nk=7F");
        std::this_thread::sleep_for(100ms);
        pty.send("000000\r\n");
        std::this_thread::sleep_for(100ms);
        lastPart = SteadyClock::now();
        pty.send("u=0100\r\n");
    });
    std::string reply;
    EXPECT_EQ(port.Read(reply, 1024, 0), 0);
    const auto end = SteadyClock::now();
    instrument.join();
    EXPECT_EQ(reply, "\r\nk=7F000000\r\nu=0100\r\n");
    // The read ends 0.5 s after the last part, not sooner.
    const double quietMs = std::chrono::duration<double, std::milli>(end - lastPart).count();
    EXPECT_GE(quietMs, 495);
    EXPECT_LT(quietMs, 500 + 250);
}

TEST_F(PtyPortFixture, ReadUntilReturnsAtTheCountedMarkerWhileTheLineIsBusy) {
    std::thread instrument([&] {
        pty.send("one\r\n>two\r");
        std::this_thread::sleep_for(100ms);
        pty.send("\n>three");  // the second marker arrives split
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(50ms);
            pty.send("more");
        }
    });
    char buf[257];
    std::size_t len = 256;
    const auto t0 = SteadyClock::now();
    EXPECT_EQ(port.ReadUntil(buf, len, "\r\n>", 2, 6), 0);
    const double ms = MillisecondsSince(t0);
    instrument.join();
    EXPECT_EQ(std::string(buf, len).rfind("one\r\n>two\r\n>", 0), 0u) << buf;
    EXPECT_LT(ms, 2000);  // long before the 3 s quiet limit
}

TEST_F(PtyPortFixture, SecondOpenOfAnOpenPortFailsWithBusyEvenForRoot) {
    CSerialPort second;
    second.SetPortNumber(kPort);
    second.SetBaudRate(9600);
    EXPECT_EQ(second.Open(), -1);
    EXPECT_EQ(second.LastOpenError(), EBUSY);
    EXPECT_NE(vantrel::SystemErrorText(second.LastOpenError()).find("in use by another program"),
              std::string::npos);

    // Closing hands the port back, with the tty's exclusive flag cleared for
    // the next user.
    port.Close();
    int exclusive = -1;
    ASSERT_EQ(::ioctl(pty.slave, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    EXPECT_EQ(second.Open(), 0);
}

TEST_F(PtyPortFixture, VanishedDeviceEndsTheReadWithWhatItHadAndClosesThePort) {
    std::thread unplug([&] {
        pty.send("part");
        std::this_thread::sleep_for(100ms);
        pty.closeMaster();
    });
    char buf[65];
    std::size_t len = 64;
    const auto t0 = SteadyClock::now();
    EXPECT_EQ(port.Read(buf, len, 6), 0);
    const double ms = MillisecondsSince(t0);
    unplug.join();
    EXPECT_EQ(std::string(buf, len), "part");
    EXPECT_LT(ms, 2000);  // not the 3.5 s of quiet
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Write("v\r"), -1);
    len = 64;
    EXPECT_EQ(port.Read(buf, len, 0), -1);
    EXPECT_EQ(len, 0u);
}

struct OpenFailureFixture : ::testing::Test {
    ScratchEnvironment env{"open-failure"};
};

TEST_F(OpenFailureFixture, PathsThatAreNoTerminalOrAbsentFailToOpen) {
    const std::string file = (env.dir / "plain-file").string();
    std::ofstream(file) << "not a tty";
    const std::string absent = (env.dir / "absent").string();
    env.setPorts("3=" + file + ":4=" + absent + ":5=/dev/null");
    struct Case {
        int port;
        int err;
    } cases[] = {{3, ENOTTY}, {4, ENOENT}, {5, ENOTTY}, {6, ENOENT} /* no path at all */};
    for (const auto& c : cases) {
        CSerialPort port;
        port.SetPortNumber(c.port);
        port.SetBaudRate(1200);
        EXPECT_EQ(port.Open(), -1) << c.port;
        EXPECT_EQ(port.LastOpenError(), c.err) << c.port;
        EXPECT_EQ(vantrel::SystemErrorText(port.LastOpenError()), std::strerror(c.err)) << c.port;
        EXPECT_FALSE(port.IsOpen());
    }
    std::ifstream in(file);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "not a tty");
}

TEST_F(OpenFailureFixture, UnsupportedSpeedIsRefusedAndStandardOnesAreTaken) {
    PtyPair pty;
    env.setPorts("2=" + pty.path);
    for (int baud : {300, 1200, 4800, 9600, 115200}) {
        CSerialPort port;
        port.SetPortNumber(2);
        port.SetBaudRate(baud);
        EXPECT_EQ(port.Open(), 0) << baud;
    }
    for (int baud : {0, -9600, 12345, 250000}) {
        CSerialPort port;
        port.SetPortNumber(2);
        port.SetBaudRate(baud);
        EXPECT_EQ(port.Open(), -3) << baud;
        EXPECT_EQ(port.LastOpenError(), EINVAL) << baud;
    }
}

TEST(SystemErrorTextTest, TextsForTheCommonFailures) {
    EXPECT_EQ(vantrel::SystemErrorText(0), "Port Unavailable");
    EXPECT_EQ(vantrel::SystemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(vantrel::SystemErrorText(EBUSY),
              "Device or resource busy\nThe port is in use by another program.");
    // Permission denied names the group that owns the device and the fix.
    PtyPair pty;
    struct stat st {};
    ASSERT_EQ(::stat(pty.path.c_str(), &st), 0);
    const std::string group = ::getgrgid(st.st_gid)->gr_name;
    EXPECT_EQ(vantrel::SystemErrorText(EACCES, pty.path),
              "Permission denied\nAdd your user to the group '" + group + "' (sudo usermod -aG " +
                  group + " $USER), then log out and in again.");
    // Without a path the device of the last failed open is asked.
    int err = 0;
    vantrel::PosixSerialLine::Open("/nonexistent/ttyUSB9", err);
    EXPECT_NE(vantrel::SystemErrorText(EACCES).find("group 'dialout'"), std::string::npos);
}

}  // namespace
