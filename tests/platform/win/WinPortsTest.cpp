// Ports on Windows: the numbers the serial-device map lists, the port map as
// the identity between COM<n> and n, and the watcher seeing ports come and go.
#include <gtest/gtest.h>

#include "WinTestKey.h"
#include "platform/DeviceWatcher.h"
#include "platform/PortMap.h"
#include "platform/TerminalDevice.h"
#include "platform/win/WinPorts.h"

namespace {

using vantrel::PortMap;
using vantrel::win::ComNumber;
using vantrel::win::ListComPorts;

TEST(WinPorts, PortNamesAndNumbers) {
    struct Case {
        const char* name;
        int number;  // 0: none
    };
    const Case cases[] = {
        {"COM1", 1},   {"com5", 5},         {"\\\\.\\COM10", 10}, {"COM255", 255}, {"COM0", 0},
        {"COM256", 0}, {"COM05", 0},        {"COM", 0},           {"COMX", 0},     {"LPT1", 0},
        {"COM1 ", 0},  {"/dev/ttyUSB0", 0}, {"\\\\.\\", 0},       {"COM12345", 0},
    };
    PortMap map;
    for (const Case& c : cases) {
        EXPECT_EQ(ComNumber(c.name).value_or(0), c.number) << c.name;
        EXPECT_EQ(map.NumberFor(c.name).value_or(0), c.number) << c.name;
        EXPECT_EQ(map.AssignPath(c.name), c.number ? c.number : -1) << c.name;
        std::string why;
        EXPECT_EQ(vantrel::IsTerminalDevice(c.name, why), c.number != 0) << c.name;
        EXPECT_EQ(why.empty(), c.number != 0) << c.name;
    }
    // Every number names its port, COM10 and up through the device name
    // they need.
    EXPECT_EQ(map.PathFor(3), "\\\\.\\COM3");
    EXPECT_EQ(map.PathFor(10), "\\\\.\\COM10");
    EXPECT_EQ(map.PathFor(255), "\\\\.\\COM255");
    EXPECT_FALSE(map.PathFor(0));
    EXPECT_FALSE(map.PathFor(256));
    EXPECT_TRUE(map.Warnings().empty());
}

TEST(WinPorts, TheSerialDeviceMapListsThePortsThatExist) {
    WinTestKey registry;
    const std::string map = registry.path() + "\\SERIALCOMM";
    EXPECT_TRUE(ListComPorts(map).empty());
    registry.SetText("SERIALCOMM", "\\Device\\VCP0", L"COM12");
    registry.SetText("SERIALCOMM", "\\Device\\Serial0", L"COM3");
    registry.SetText("SERIALCOMM", "\\Device\\Parallel0", L"LPT1");
    const DWORD number = 4;
    registry.SetRaw("SERIALCOMM", "\\Device\\Odd", REG_DWORD, &number, sizeof number);
    const auto ports = ListComPorts(map);
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].number, 3);
    EXPECT_EQ(ports[0].device, "\\Device\\Serial0");
    EXPECT_EQ(ports[1].number, 12);
    EXPECT_EQ(ports[1].device, "\\Device\\VCP0");
}

TEST(WinPorts, TheWatcherSeesPortsComeAndGo) {
    WinTestKey registry;
    const std::string map = registry.path() + "\\SERIALCOMM";
    registry.SetText("SERIALCOMM", "\\Device\\Serial0", L"COM1");
    vantrel::DeviceWatcher watcher;
    EXPECT_LT(watcher.Descriptor(), 0);  // asked, not waited for
    watcher.Watch({"/dev", map});
    EXPECT_FALSE(watcher.TakeChanges());

    registry.SetText("SERIALCOMM", "\\Device\\VCP0", L"COM7");
    EXPECT_TRUE(watcher.TakeChanges());
    EXPECT_FALSE(watcher.TakeChanges());
    // The same port under another number is a change too.
    registry.SetText("SERIALCOMM", "\\Device\\VCP0", L"COM8");
    EXPECT_TRUE(watcher.TakeChanges());
    registry.DeleteValue("SERIALCOMM", "\\Device\\VCP0");
    EXPECT_TRUE(watcher.TakeChanges());
    EXPECT_FALSE(watcher.TakeChanges());
    // Watching again starts from what is there now.
    registry.SetText("SERIALCOMM", "\\Device\\VCP1", L"COM9");
    watcher.Watch({map});
    EXPECT_FALSE(watcher.TakeChanges());
}

}  // namespace
