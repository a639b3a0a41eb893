// The port map on a fake sysfs and /dev tree: stable numbers across runs,
// USB adapters followed by their by-id name, phantom UARTs skipped, and the
// paths users name through VANTREL_PORTS and AssignPath.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/PortMap.h"
#include "tests/platform/PtyTestSupport.h"

namespace fs = std::filesystem;
using vantrel::PortMap;
using vantrel::PortMapRoots;
using vantrel::SettingsStore;
using vantrel::testing::ScratchEnvironment;
using Entries = std::vector<std::pair<int, std::string>>;

namespace {

struct FakeTreeFixture : ::testing::Test {
    ScratchEnvironment env{"port-map"};
    fs::path sys = env.dir / "sys" / "class" / "tty";
    fs::path dev = env.dir / "dev";
    fs::path byId = dev / "serial" / "by-id";
    PortMapRoots roots{sys.string(), byId.string(), dev.string()};

    void SetUp() override {
        fs::create_directories(sys);
        fs::create_directories(byId);
    }
    // A tty with hardware behind it; `uartType` is the serial core's port
    // type (0: no chip in the slot), empty for devices that have none.
    void addDevice(const std::string& name, const std::string& uartType = "") {
        fs::create_directories(sys / name / "device");
        if (!uartType.empty()) std::ofstream(sys / name / "type") << uartType << "\n";
        std::ofstream(dev / name).put('\0');
    }
    void removeDevice(const std::string& name) {
        fs::remove_all(sys / name);
        fs::remove(dev / name);
    }
    void linkById(const std::string& id, const std::string& name) {
        fs::remove(byId / id);
        fs::create_symlink("../../" + name, byId / id);
    }
    std::string node(const std::string& name) const { return (dev / name).string(); }
    std::string idPath(const std::string& id) const { return (byId / id).string(); }
    Entries run() { return PortMap(SettingsStore::User(), roots).Entries(); }
};

TEST_F(FakeTreeFixture, HardwareGetsStableNumbersAndAdaptersFollowTheirByIdName) {
    addDevice("ttyS0", "4");
    addDevice("ttyS1", "0");  // an empty UART slot
    addDevice("ttyS3", "4");
    addDevice("ttyUSB0");
    addDevice("ttyACM0");
    fs::create_directories(sys / "tty0");  // a console: no device behind it
    linkById("usb-Maker_Adapter_A1-if00-port0", "ttyUSB0");

    const std::string adapter = idPath("usb-Maker_Adapter_A1-if00-port0");
    const Entries first = run();
    const Entries expected{
        {1, node("ttyS0")}, {2, node("ttyACM0")}, {3, adapter}, {4, node("ttyS3")}};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(run(), expected) << "a second run must give the same numbers";

    // Replugged, the adapter comes back as ttyUSB1 and another one takes
    // ttyUSB0: the first keeps COM3, the newcomer takes the lowest free number.
    removeDevice("ttyUSB0");
    addDevice("ttyUSB1");
    linkById("usb-Maker_Adapter_A1-if00-port0", "ttyUSB1");
    addDevice("ttyUSB0");
    linkById("usb-Maker_Adapter_B2-if00-port0", "ttyUSB0");
    PortMap replugged(SettingsStore::User(), roots);
    EXPECT_EQ(replugged.PathFor(3), adapter);
    EXPECT_EQ(replugged.NumberFor(node("ttyUSB1")), 3);
    EXPECT_EQ(replugged.PathFor(5), idPath("usb-Maker_Adapter_B2-if00-port0"));

    // Unplugged, it keeps its number reserved.
    removeDevice("ttyUSB1");
    fs::remove(adapter);
    PortMap unplugged(SettingsStore::User(), roots);
    EXPECT_EQ(unplugged.PathFor(3), adapter);
    EXPECT_EQ(unplugged.PathFor(5), idPath("usb-Maker_Adapter_B2-if00-port0"));
}

// The names USB adapters give themselves, as sysfs holds them: the tty's
// device is an interface (or a converter's port) below the USB device that
// keeps the strings.
TEST_F(FakeTreeFixture, AdaptersAreDescribedByTheirOwnStringsAndUartsByNothing) {
    addDevice("ttyS0", "4");
    const auto usb = [&](const std::string& tty, const fs::path& deviceBelow,
                         const std::string& maker, const std::string& product) {
        const fs::path usbDevice = env.dir / "sys" / "devices" / ("usb-" + tty);
        fs::create_directories(usbDevice / deviceBelow);
        if (!maker.empty()) std::ofstream(usbDevice / "manufacturer") << maker << "\n";
        std::ofstream(usbDevice / "product") << product << "\n";
        fs::create_directories(sys / tty);
        fs::create_directory_symlink(usbDevice / deviceBelow, sys / tty / "device");
        std::ofstream(dev / tty).put('\0');
    };
    usb("ttyUSB0", "1-1:1.0/ttyUSB0", "FTDI", "FT232R USB UART");
    usb("ttyACM0", "1-2:1.0", "Maker", "Maker Flow Link");  // no maker twice
    usb("ttyUSB1", "1-3:1.0/ttyUSB1", "",
        "\x1B]0;pwned\x07"
        "Adapter");
    linkById("usb-FTDI_FT232R_USB_UART_A1-if00-port0", "ttyUSB0");

    PortMap map(SettingsStore::User(), roots);
    const auto describe = [&](const std::string& path) {
        const auto n = map.NumberFor(path);
        return n ? map.Description(*n) : std::string("(no number)");
    };
    EXPECT_EQ(describe(idPath("usb-FTDI_FT232R_USB_UART_A1-if00-port0")), "FTDI FT232R USB UART");
    EXPECT_EQ(describe(node("ttyACM0")), "Maker Flow Link");
    EXPECT_EQ(describe(node("ttyUSB1")), "?]0;pwned?Adapter") << "no terminal control gets out";
    EXPECT_EQ(describe(node("ttyS0")), "");
    EXPECT_EQ(map.Description(0), "");
    EXPECT_EQ(map.Description(200), "");
}

TEST_F(FakeTreeFixture, EnvironmentEntriesNumberedBareAndMalformed) {
    addDevice("ttyS0", "4");
    env.setPorts("9=/x/a:/x/b::/x/c:0=/x/d:relative/e:9=/x/f:/x/a:/x/b");
    PortMap map(SettingsStore::User(), roots);
    const Entries expected{{1, node("ttyS0")}, {2, "/x/b"}, {3, "/x/c"}, {9, "/x/a"}};
    EXPECT_EQ(map.Entries(), expected);
    // 0=, the relative path and the second 9= are reported; repeats are not.
    EXPECT_EQ(map.Warnings().size(), 3u);

    // Nothing from the environment is stored.
    ::unsetenv("VANTREL_PORTS");
    const Entries hardwareOnly{{1, node("ttyS0")}};
    EXPECT_EQ(run(), hardwareOnly);
}

TEST_F(FakeTreeFixture, EnvironmentNumberOverridesAStoredOneForThisRunOnly) {
    addDevice("ttyS0", "4");
    ASSERT_EQ(run(), (Entries{{1, node("ttyS0")}}));
    env.setPorts("1=/x/pty");
    EXPECT_EQ(run(), (Entries{{1, "/x/pty"}, {2, node("ttyS0")}}));
    ::unsetenv("VANTREL_PORTS");
    EXPECT_EQ(run(), (Entries{{1, node("ttyS0")}}));
}

TEST_F(FakeTreeFixture, AssignedPathsAreStoredAndKeepTheirNumber) {
    addDevice("ttyS0", "4");
    const std::string pty = (env.dir / "pty").string();
    const std::string viaLink = (env.dir / "pty-link").string();
    std::ofstream(pty).put('\0');
    fs::create_symlink(pty, viaLink);
    {
        PortMap map(SettingsStore::User(), roots);
        EXPECT_EQ(map.AssignPath(pty), 2);
        EXPECT_EQ(map.AssignPath(pty), 2);
        EXPECT_EQ(map.AssignPath(viaLink), 2) << "the same device through a symlink";
        EXPECT_EQ(map.AssignPath("relative/path"), -1);
        EXPECT_EQ(map.AssignPath(""), -1);
    }
    PortMap later(SettingsStore::User(), roots);
    EXPECT_EQ(later.PathFor(2), pty);
    EXPECT_EQ(later.NumberFor(viaLink), 2);

    // A damaged stored value is ignored, not fatal.
    SettingsStore::User().writeValue(PortMap::kStoreKey, "COM7", {'n', 'o', 't', '/'});
    SettingsStore::User().writeValue(PortMap::kStoreKey, "COM300", {'/', 'x'});
    PortMap damaged(SettingsStore::User(), roots);
    EXPECT_EQ(damaged.Entries(), (Entries{{1, node("ttyS0")}, {2, pty}}));
}

TEST_F(FakeTreeFixture, NoFreeNumberLeftIsReportedNotWrapped) {
    std::string all;
    for (int n = 1; n <= 255; ++n) all += std::to_string(n) + "=/x/" + std::to_string(n) + ":";
    env.setPorts(all + "/x/one-too-many");
    PortMap map(SettingsStore::User(), roots);
    EXPECT_EQ(map.Entries().size(), 255u);
    EXPECT_FALSE(map.NumberFor("/x/one-too-many"));
    EXPECT_EQ(map.AssignPath("/x/another"), -1);
}

}  // namespace
