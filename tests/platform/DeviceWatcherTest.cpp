// The device watcher: links and nodes coming and going, a by-id folder that
// appears only with the first adapter, and silence when nothing changes.
#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>
#include <fstream>

#include "PtyTestSupport.h"
#include "platform/DeviceWatcher.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// Waits (real time, bounded) for the watcher to become readable, then takes
// what it says.
bool Changed(DeviceWatcher& watcher, int waitMs = 10000) {
    pollfd p{watcher.Descriptor(), POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return false;
    return watcher.TakeChanges();
}

TEST(DeviceWatcher, SeesLinksComeAndGoAndAFolderThatAppearsLater) {
    testing::ScratchEnvironment scratch("device-watcher");
    const fs::path dev = scratch.dir / "dev";
    fs::create_directories(dev);
    DeviceWatcher watcher;
    ASSERT_GE(watcher.Descriptor(), 0);
    watcher.Watch({dev.string(), (dev / "serial" / "by-id").string()});
    EXPECT_FALSE(Changed(watcher, 50));

    std::ofstream(dev / "ttyUSB0").put('x');
    EXPECT_TRUE(Changed(watcher));
    // The by-id folder is made with the first adapter; its links are seen.
    fs::create_directories(dev / "serial" / "by-id");
    EXPECT_TRUE(Changed(watcher));
    while (Changed(watcher, 50)) {
    }
    fs::create_symlink(dev / "ttyUSB0", dev / "serial" / "by-id" / "usb-adapter");
    EXPECT_TRUE(Changed(watcher));
    fs::remove(dev / "serial" / "by-id" / "usb-adapter");
    EXPECT_TRUE(Changed(watcher));
    EXPECT_FALSE(Changed(watcher, 50));
    // Reading a file is no change.
    std::ifstream(dev / "ttyUSB0").get();
    EXPECT_FALSE(Changed(watcher, 50));
}

}  // namespace
}  // namespace vantrel
