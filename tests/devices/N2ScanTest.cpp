// The N2 line scan shared by the advanced N2 dialog and the command line,
// against a simulated line with more than one meter on it.
#include <gtest/gtest.h>

#include "devices/CDuneDevice.h"
#include "devices/N2Scan.h"
#include "sim/models/N2BusSimulator.h"
#include "tests/devices/DeviceTestSupport.h"

namespace {

using namespace std::chrono_literals;
using devtest::PortOnVirtualTime;
using vantrel::sim::N2BusSimulator;

struct BusRig {
    std::shared_ptr<N2BusSimulator> bus = std::make_shared<N2BusSimulator>();
    PortOnVirtualTime port{bus, false, Model::Dune};
    CDuneDevice Device() { return CDuneDevice(port.Context()); }
};

std::size_t IdentifyFrames(const std::string& sent) {
    std::size_t count = 0;
    for (std::size_t at = sent.find('>'); at != std::string::npos; at = sent.find('>', at + 1))
        ++count;
    return count;
}

TEST(N2Scan, FindsEveryMeterAndListsThemAsTheListBoxSortsThem) {
    BusRig rig;
    rig.bus->AddMeter(248, 9);
    rig.bus->AddMeter(3, 10);
    CDuneDevice device = rig.Device();
    std::vector<int> progress;
    const auto start = rig.port.clock.now();
    std::vector<std::string> found = ScanN2Line(device, [&](int address, const std::string&) {
        progress.push_back(address);
        return true;
    });
    // In scan order, then as the list box keeps them: "10" sorts before "9".
    EXPECT_EQ(found, (std::vector<std::string>{"Found Device 10 at Address 3",
                                               "Found Device 9 at Address 248"}));
    found = {"Found Device 9 at Address 248", "Found Device 10 at Address 3"};
    SortAsListBox(found);
    EXPECT_EQ(found.front(), "Found Device 10 at Address 3");

    ASSERT_EQ(progress.size(), 256u);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 255);
    EXPECT_EQ(IdentifyFrames(rig.port.sent), 256u);
    EXPECT_EQ(rig.port.sent.substr(0, 7), ">00FA6\r");  // address 0's identify frame
    // Each silent address costs one quiet time; the two meters end at their CR.
    EXPECT_GE(rig.port.clock.now() - start, 254 * 500ms);
    EXPECT_LT(rig.port.clock.now() - start, 254 * 500ms + 2 * 500ms);
}

TEST(N2Scan, StopsBetweenAddressesWhenAsked) {
    BusRig rig;
    rig.bus->AddMeter(3, 10);
    CDuneDevice device = rig.Device();
    const std::vector<std::string> found =
        ScanN2Line(device, [](int address, const std::string&) { return address < 5; });
    EXPECT_EQ(found, std::vector<std::string>{"Found Device 10 at Address 3"});
    // Addresses 0 to 5 asked, each exchange whole; nothing after.
    EXPECT_EQ(IdentifyFrames(rig.port.sent), 6u);
}

TEST(N2Scan, AnAssignedAddressIsFoundThere) {
    BusRig rig;
    rig.bus->AddMeter(248, 10);
    rig.bus->AddMeter(3, 9);
    CDuneDevice device = rig.Device();
    EXPECT_TRUE(device.N2SetAddress(248, 5));
    ASSERT_FALSE(rig.bus->Meters().empty());
    EXPECT_EQ(rig.bus->Meters().front()->address, 5);
    EXPECT_EQ(device.N2Identify(5), 10);
    EXPECT_EQ(device.N2Identify(248), 0);
    // An address nobody has is refused, and so is a refused change to the
    // address a meter already has.
    EXPECT_FALSE(device.N2SetAddress(77, 6));
    rig.bus->Meters().back()->refuseWriteNumber = 1;
    EXPECT_FALSE(device.N2SetAddress(3, 3));
    EXPECT_EQ(device.N2Identify(3), 9);
}

}  // namespace
