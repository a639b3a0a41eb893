// The Win32 serial line: the open failures the POSIX line reports, in its
// words. With VANTREL_TEST_PORT naming a port that has a simulated
// instrument behind it (scripts/test-windows.sh maps one onto a
// pseudo-terminal), also the exclusive open and the line settings.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>

#include "platform/SystemErrorText.h"
#include "platform/SystemLineOpener.h"
#include "platform/win/WinSerialLine.h"

namespace {

using vantrel::ConfigureResult;

bool UnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

using vantrel::SystemErrorText;
using vantrel::WinSerialLine;

TEST(WinSerialLine, DeviceNamesReachEveryPort) {
    EXPECT_EQ(WinSerialLine::DeviceName("COM5"), "\\\\.\\COM5");
    EXPECT_EQ(WinSerialLine::DeviceName("com12"), "\\\\.\\COM12");
    EXPECT_EQ(WinSerialLine::DeviceName("\\\\.\\COM200"), "\\\\.\\COM200");
}

TEST(WinSerialLine, AMissingPortFailsAsOnPosix) {
    int err = -1;
    EXPECT_FALSE(WinSerialLine::Open("COM213", err));
    EXPECT_EQ(err, ENOENT);
    EXPECT_EQ(SystemErrorText(err), "No such file or directory");
    // The same through the system opener, by number.
    err = -1;
    EXPECT_FALSE(vantrel::SystemLineOpener()->open(213, err));
    EXPECT_EQ(err, ENOENT);
    EXPECT_EQ(SystemErrorText(0), "Port Unavailable");
}

TEST(WinSerialLine, APortIsOpenedForThisProgramAloneAndSetUp) {
    const char* port = std::getenv("VANTREL_TEST_PORT");
    if (!port || !*port) GTEST_SKIP() << "VANTREL_TEST_PORT names no port";
    int err = -1;
    auto line = WinSerialLine::Open(port, err);
    ASSERT_TRUE(line) << SystemErrorText(err);
    EXPECT_EQ(err, 0);

    // Windows keeps an open port to its one handle; Wine does not, so the
    // second open is refused only on Windows itself.
    if (!UnderWine()) {
        int busy = 0;
        EXPECT_FALSE(WinSerialLine::Open(port, busy));
        EXPECT_EQ(busy, EBUSY);
        EXPECT_EQ(SystemErrorText(busy),
                  "Device or resource busy\nThe port is in use by another program.");
    }

    EXPECT_EQ(line->configure(9600), ConfigureResult::Ok);
    EXPECT_EQ(line->configure(12345), ConfigureResult::SettingsRefused);
    EXPECT_EQ(line->lastError(), EINVAL);
    EXPECT_EQ(line->configure(19200), ConfigureResult::Ok);
    line->setDtr(false);
    line->setDtr(true);
    line->purgeInput();
    std::uint8_t byte = 0;
    // Nothing was asked, so nothing comes; the wait ends on time.
    EXPECT_EQ(line->readSome(&byte, 1, std::chrono::milliseconds(20)), 0u);
    EXPECT_FALSE(line->hungUp());

    // Closed, the port is free again.
    line.reset();
    EXPECT_TRUE(WinSerialLine::Open(port, err)) << SystemErrorText(err);
}

}  // namespace
