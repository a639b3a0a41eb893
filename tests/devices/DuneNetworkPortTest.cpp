// The network meters' port set-up through the service port: how the three
// reads turn replies into values, the paced writes on the wire, the early end
// of a whole reply, and the simulated BACnet and Modbus meters.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "devices/CDuneDevice.h"
#include "rules/NetworkPortView.h"
#include "sim/models/DuneSimulator.h"
#include "tests/devices/DeviceTestSupport.h"

namespace {

using namespace std::chrono_literals;
using devtest::PortOnVirtualTime;
using vantrel::sim::DuneSimulator;
using vantrel::sim::DuneVariant;

using Rig = devtest::ScriptedRig<CDuneDevice, Model::Dune>;

TEST(DuneNetworkPort, ReadsTurnRepliesIntoValues) {
    using Read = int (CDuneDevice::*)();
    struct Case {
        const char* command;
        std::string reply;
        Read read;
        int expected;
    };
    const Case cases[] = {
        {"A", "\r\nA=17\r\n", &CDuneDevice::ReadNetworkAddress, 17},
        {"A", "\r\nA=120\r\n", &CDuneDevice::ReadNetworkAddress, 120},
        // Outside 1 to 255, or no number at all: 1.
        {"A", "\r\nA=0\r\n", &CDuneDevice::ReadNetworkAddress, 1},
        {"A", "\r\nA=\r\n", &CDuneDevice::ReadNetworkAddress, 1},
        {"A", "\r\nA=256\r\n", &CDuneDevice::ReadNetworkAddress, 1},
        {"A", "\r\ninvalid\r\n", &CDuneDevice::ReadNetworkAddress, CDuneDevice::kPortKeyMissing},
        {"A", "", &CDuneDevice::ReadNetworkAddress, CDuneDevice::kPortKeyMissing},
        {"B", "\r\nB=9600\r\n", &CDuneDevice::ReadBitRate, 0},
        {"B", "\r\nB=19200\r\n", &CDuneDevice::ReadBitRate, 1},
        {"B", "\r\nB=38400\r\n", &CDuneDevice::ReadBitRate, 2},
        {"B", "\r\nB=76800\r\n", &CDuneDevice::ReadBitRate, 3},
        // A rate outside the table reads as the first row.
        {"B", "\r\nB=4800\r\n", &CDuneDevice::ReadBitRate, 0},
        {"B", "\r\nA=4\r\n", &CDuneDevice::ReadBitRate, CDuneDevice::kPortNoValue},
        {"Q", "\r\nQ=ASCII\r\n", &CDuneDevice::ReadModbusMode, 1},
        {"Q", "\r\nQ=RTU\r\n", &CDuneDevice::ReadModbusMode, 2},
        {"Q", "\r\nQ=what\r\n", &CDuneDevice::ReadModbusMode, 1},
        {"Q", "", &CDuneDevice::ReadModbusMode, CDuneDevice::kPortNoValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Rig rig;
        rig.instrument->replies[c.command] = c.reply;
        CDuneDevice device = rig.Device();
        EXPECT_EQ((device.*c.read)(), c.expected);
        EXPECT_EQ(rig.port.sent, std::string(c.command) + "\r");
    }
}

TEST(DuneNetworkPort, SetsArePacedAndWrapAt256) {
    struct Case {
        std::function<int(CDuneDevice&)> set;
        std::string sent;
    };
    const Case cases[] = {
        {[](CDuneDevice& d) { return d.SetNetworkAddress(5); }, "A=5\r"},
        {[](CDuneDevice& d) { return d.SetNetworkAddress(300); }, "A=44\r"},
        {[](CDuneDevice& d) { return d.SetBitRate(3); }, "B=3\r"},
        {[](CDuneDevice& d) { return d.SetModbusMode(258); }, "Q=2\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        Rig rig;
        CDuneDevice device = rig.Device();
        const auto start = rig.port.clock.now();
        EXPECT_EQ(c.set(device), 0);
        EXPECT_EQ(rig.port.sent, c.sent);
        // One character every 50 ms, nothing read.
        EXPECT_EQ(rig.port.clock.now() - start, 50ms * static_cast<int>(c.sent.size()));
    }
}

// Sends `first`, and `late` some time after it, to every request.
class TwoPartReply : public vantrel::sim::Instrument {
public:
    std::string first;
    std::string late;

    void receive(std::string_view bytes, vantrel::Duration, vantrel::sim::ReplySink& out) override {
        if (bytes.empty() || bytes.back() != '\r') return;
        out.send(first, 20ms);
        if (!late.empty()) out.send(late, 220ms);
    }
};

TEST(DuneNetworkPort, AWholeReplyEndsAtItsLineEndElseAtTheQuietTime) {
    struct Case {
        std::string first;
        std::string late;
        int address;
        vantrel::Duration takes;  // from the end of the request
    };
    const Case cases[] = {
        // Key, value and line end in: done at once.
        {"\r\nA=12\r\n", "", 12, 20ms},
        // Two line ends but no key yet: read on as the quiet-time read does.
        {"\r\n\r\n", "A=7\r\n", 7, 220ms + 500ms},
        // No second line end: the quiet time ends it, with the same value.
        {"\r\nA=12", "", 1, 20ms + 500ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        auto far = std::make_shared<TwoPartReply>();
        far->first = c.first;
        far->late = c.late;
        PortOnVirtualTime port(far, false, Model::Dune);
        CDuneDevice device(port.Context());
        const auto start = port.clock.now();
        EXPECT_EQ(device.ReadNetworkAddress(), c.address);
        EXPECT_NEAR(std::chrono::duration<double>(port.clock.now() - start).count(),
                    std::chrono::duration<double>(c.takes).count(), 0.011);
    }
}

TEST(DuneNetworkPort, SimulatedMetersKeepWhatTheyAreSet) {
    for (const DuneVariant variant : {DuneVariant::Bacnet, DuneVariant::Modbus}) {
        auto sim = std::make_shared<DuneSimulator>(variant);
        PortOnVirtualTime port(sim, false, Model::Dune);
        CDuneDevice device(port.Context());
        const NetworkPortView before = ReadNetworkPortView(device, true);
        EXPECT_EQ(before.address, "17");
        EXPECT_EQ(before.bitRate, "38400");
        EXPECT_EQ(before.format, "RTU");

        device.SetNetworkAddress(99);
        device.SetBitRate(3);
        device.SetModbusMode(1);
        const NetworkPortView after = ReadNetworkPortView(device, true);
        EXPECT_EQ(after.address, "99");
        EXPECT_EQ(after.bitRate, "76800");
        EXPECT_EQ(after.format, "ASCII");

        // What the meter cannot take leaves its setting as it was.
        device.SetNetworkAddress(0);
        device.SetBitRate(7);
        const NetworkPortView unchanged = ReadNetworkPortView(device, false);
        EXPECT_EQ(unchanged.address, "99");
        EXPECT_EQ(unchanged.bitRate, "76800");
        EXPECT_EQ(unchanged.format, "");
    }
}

TEST(DuneNetworkPort, AMeterWithoutTheNetworkPortShowsErr) {
    auto sim = std::make_shared<DuneSimulator>(DuneVariant::Plain);
    PortOnVirtualTime port(sim, false, Model::Dune);
    CDuneDevice device(port.Context());
    const NetworkPortView view = ReadNetworkPortView(device, true);
    EXPECT_EQ(view.address, "Err");
    EXPECT_EQ(view.bitRate, "Err");
    EXPECT_EQ(view.format, "Err");
}

}  // namespace
