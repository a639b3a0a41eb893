// The Modbus master against golden frames, the reply rules and the slave
// simulator on virtual time: the bytes on the wire, which replies count as
// valid, the values they carry, and that a whole reply ends the read at
// once while anything else is read by the quiet-time rule.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "netproto/CModbusClient.h"
#include "netproto/Checksums.h"
#include "netproto/ModbusFraming.h"
#include "sim/models/ModbusSlaveSimulator.h"
#include "sim/testing/SimulatedPort.h"

namespace {
using namespace std::string_literals;
using namespace std::chrono_literals;
using vantrel::netproto::DecodeModbusReply;
using vantrel::netproto::ModbusCrc16;
using vantrel::netproto::ModbusFraming;
using vantrel::sim::ModbusSlaveFraming;
using vantrel::sim::ModbusSlaveSimulator;

// The CRC is appended low octet first, as in the RTU golden frame, where 0x1744 is sent as 44 17.
std::string WithCrc(std::string octets) {
    const std::uint16_t crc = ModbusCrc16(octets);
    octets += static_cast<char>(crc & 0xFF);
    octets += static_cast<char>(crc >> 8);
    return octets;
}

// A reply to a read of 44 registers with every data octet `fill`.
std::string FortyFourRegisters(char fill) {
    // Slave address 1, function 3, byte count 0x58 (88), then 88 data octets for 44 registers.
    return "\x01\x03\x58"s + std::string(88, fill);
}

// The slave is created before the port that feeds it, and the client is pointed at that port only
// once both exist.
struct SlaveRig {
    std::shared_ptr<ModbusSlaveSimulator> slave;
    vantrel::testing::SimulatedPort rig;
    CModbusClient client;

    explicit SlaveRig(ModbusSlaveFraming framing)
        : slave(std::make_shared<ModbusSlaveSimulator>(framing)), rig(Model::Dune, slave) {
        client.SetPort(&rig.port);
    }
    // The read of the readback, and how long it took on the virtual clock.
    int Read(int framingCode, vantrel::Duration& took) {
        client.SetFraming(framingCode);
        const auto start = rig.clock.now();
        const int got = client.ReadHoldingRegisters(0, 44);
        took = rig.clock.now() - start;
        return got;
    }
};

// Fixed bytes, not computed ones: the slave simulator uses the production
// CRC and LRC, so only these catch a fault that both ends would share.
TEST(ModbusClient, SendsTheGoldenRequestInEachFraming) {
    // RTU is code 2 and ASCII is code 1. The RTU CRC and the ASCII LRC (D0) match the fixed
    // vectors of the checksum tests.
    struct Case {
        int framing;
        std::string wire;
    } cases[] = {
        {CModbusClient::kFramingRtu, "\x01\x03\x00\x00\x00\x2C\x44\x17"s},
        {CModbusClient::kFramingAscii, ":01030000002CD0\r\n"},
    };
    for (const auto& c : cases) {
        // No instrument answers, so the read returns 0; only the bytes that were sent are checked.
        vantrel::testing::SimulatedPort rig(Model::Dune,
                                            std::shared_ptr<vantrel::sim::Instrument>());
        CModbusClient client;
        client.SetPort(&rig.port);
        ASSERT_EQ(client.SetFraming(c.framing), 0);
        EXPECT_EQ(client.ReadHoldingRegisters(0, 44), 0);
        EXPECT_EQ(rig.sent, c.wire) << "framing " << c.framing;
    }
}

// The client starts in ASCII. Any code other than 1 or 2 is refused with -1 and keeps the framing
// it had.
TEST(ModbusClient, TakesOnlyTheTwoFramingCodes) {
    CModbusClient client;
    EXPECT_EQ(client.Framing(), CModbusClient::kFramingAscii);
    EXPECT_EQ(client.SetFraming(2), 0);
    for (const int code : {0, 3, -1, 255}) {
        EXPECT_EQ(client.SetFraming(code), -1) << code;
        EXPECT_EQ(client.Framing(), CModbusClient::kFramingRtu) << code;
    }
    EXPECT_EQ(client.SetFraming(1), 0);
    EXPECT_EQ(client.Framing(), CModbusClient::kFramingAscii);
}

TEST(ModbusClient, RefusesCountsAndRangesThatNoRequestCanCarry) {
    vantrel::testing::SimulatedPort rig(Model::Dune, std::shared_ptr<vantrel::sim::Instrument>());
    CModbusClient client;
    client.SetPort(&rig.port);
    // A count of 0 or 126, a negative start, and a start plus count that runs past register 65535
    // are all refused before anything is sent.
    for (const auto& [start, count] : {std::pair{0, 0}, {0, 126}, {-1, 2}, {65535, 2}})
        EXPECT_EQ(client.ReadHoldingRegisters(start, count), 0) << start << "+" << count;
    EXPECT_EQ(rig.sent, "");
}

TEST(ModbusReplyRules, ValidityOfRepliesToFortyFourRegisters) {
    const std::string whole = WithCrc(FortyFourRegisters('\x11'));
    // One octet short with its CRC still right: data whose CRC ends in 00,
    // so the missing last octet reads as the zero it should be.
    std::string shortButRight;
    // Searches for a fill whose CRC ends in a zero octet; with that octet dropped, padding with
    // zero makes the CRC check, so only the length shows the fault.
    for (int fill = 0; fill < 256 && shortButRight.empty(); ++fill) {
        const std::string frame = WithCrc(FortyFourRegisters(static_cast<char>(fill)));
        if (frame.back() == '\0') shortButRight = frame.substr(0, frame.size() - 1);
    }
    ASSERT_FALSE(shortButRight.empty());
    std::string badCrc = whole;
    // Flipping the lowest bit of the CRC's high octet is enough to break the check.
    badCrc.back() = static_cast<char>(badCrc.back() ^ 1);
    const std::string ascii =
        vantrel::netproto::EncodeModbusFrame(ModbusFraming::Ascii, FortyFourRegisters('\x11'));
    std::string lowerCase = ascii;
    for (char& c : lowerCase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_GE(ascii.size(), 3u);
    std::string badLrc = ascii;
    // The third character from the end is the LRC's last hex digit, just before CR LF; it is
    // toggled between '0' and '1'.
    badLrc[badLrc.size() - 3] = badLrc[badLrc.size() - 3] == '0' ? '1' : '0';

    struct Case {
        const char* what;
        ModbusFraming framing;
        std::string reply;
        bool valid;
    } cases[] = {
        {"whole RTU reply", ModbusFraming::Rtu, whole, true},
        {"longer than whole", ModbusFraming::Rtu, whole + "\x00"s, true},
        {"one octet short, right CRC", ModbusFraming::Rtu, shortButRight, false},
        {"bad CRC", ModbusFraming::Rtu, badCrc, false},
        {"exception reply", ModbusFraming::Rtu, WithCrc("\x01\x83\x02"s), false},
        {"nothing", ModbusFraming::Rtu, "", false},
        {"whole ASCII reply", ModbusFraming::Ascii, ascii, true},
        {"lower-case hex", ModbusFraming::Ascii, lowerCase, true},
        {"without its LF", ModbusFraming::Ascii, ascii.substr(0, ascii.size() - 1), false},
        {"bad LRC", ModbusFraming::Ascii, badLrc, false},
        {"RTU reply read as ASCII", ModbusFraming::Ascii, whole, false},
        {"ASCII reply read as RTU", ModbusFraming::Rtu, ascii, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reply = DecodeModbusReply(c.framing, c.reply, 44);
        EXPECT_EQ(reply.valid, c.valid);
        // The octets are sized to the expected reply whether or not it is valid: 3 + 88 + 2 CRC =
        // 93 for RTU, and 3 + 88 + 1 LRC = 92 for ASCII.
        ASSERT_EQ(reply.octets.size(), c.framing == ModbusFraming::Rtu ? 93u : 92u);
    }
}

TEST(ModbusReplyRules, AsciiPairsThatAreNotHexReadAsZero) {
    // The hex pairs are 01, G3, x0 and FF; any pair that is not hex decodes as 0.
    const auto reply = DecodeModbusReply(ModbusFraming::Ascii, ":01G3x0FF", 1);
    ASSERT_GE(reply.octets.size(), 4u);
    EXPECT_EQ(reply.octets[0], 0x01);
    EXPECT_EQ(reply.octets[1], 0x00);  // "G3"
    EXPECT_EQ(reply.octets[2], 0x00);  // "x0"
    EXPECT_EQ(reply.octets[3], 0xFF);
    EXPECT_FALSE(reply.valid);
}

TEST(ModbusClient, ReadsTheSlaveInBothFramingsLowWordFirst) {
    for (const auto framing : {ModbusSlaveFraming::Rtu, ModbusSlaveFraming::Ascii}) {
        SlaveRig slave(framing);
        // Each float value takes two registers, so value 7 lands in registers 14 and 15.
        slave.slave->values[7] = 1.0f;  // registers 14-15
        slave.slave->values[8] = 0.577369f;
        vantrel::Duration took{};
        const int code = framing == ModbusSlaveFraming::Rtu ? CModbusClient::kFramingRtu
                                                            : CModbusClient::kFramingAscii;
        ASSERT_EQ(slave.Read(code, took), 44);
        // Register 14 = 0000, register 15 = 3F80.
        const auto& data = slave.client.Data();
        // 1.0f is 0x3F800000. Its low word, 0000, is in register 14 and its high word, 3F80, in
        // register 15, and each register's octets are sent high octet first.
        EXPECT_EQ(data[28], 0x00);
        EXPECT_EQ(data[29], 0x00);
        EXPECT_EQ(data[30], 0x3F);
        EXPECT_EQ(data[31], 0x80);
        EXPECT_EQ(slave.client.RegisterFloat(14), 1.0f);
        EXPECT_EQ(slave.client.RegisterFloat(16), 0.577369f);
        // 72.5f is what the simulated slave reports in its first value with nothing set.
        EXPECT_EQ(slave.client.RegisterFloat(0), 72.5f);
        // A register past the received data reads as 0.0f.
        EXPECT_EQ(slave.client.RegisterFloat(125), 0.0f);  // past the buffer
    }
}

// A whole reply ends the read at once (after the frame gap); every fault
// ends it by the quiet-time rule, as a plain read would, and is invalid.
TEST(ModbusClient, WholeRepliesEndAtOnceFaultsWaitForQuietTime) {
    // atLeast and below bracket the read's virtual duration: whole replies end well under 500 ms,
    // and every fault waits out the quiet time of its framing.
    struct Case {
        const char* what;
        ModbusSlaveFraming slaveFraming;
        int clientFraming;
        void (*fault)(vantrel::sim::FaultKnobs&);
        int expected;
        vantrel::Duration atLeast, below;
    } cases[] = {
        {"RTU", ModbusSlaveFraming::Rtu, 2, [](auto&) {}, 44, 0ms, 500ms},
        {"ASCII", ModbusSlaveFraming::Ascii, 1, [](auto&) {}, 44, 0ms, 500ms},
        {"RTU bad CRC", ModbusSlaveFraming::Rtu, 2, [](auto& f) { f.garble = true; }, 0, 1000ms,
         1600ms},
        {"ASCII bad LRC", ModbusSlaveFraming::Ascii, 1, [](auto& f) { f.garble = true; }, 0, 2500ms,
         3100ms},
        {"RTU one octet short", ModbusSlaveFraming::Rtu, 2, [](auto& f) { f.truncate = true; }, 0,
         1000ms, 1600ms},
        {"ASCII one character short", ModbusSlaveFraming::Ascii, 1,
         [](auto& f) { f.truncate = true; }, 0, 2500ms, 3100ms},
        {"RTU exception", ModbusSlaveFraming::Rtu, 2, [](auto& f) { f.refuse = true; }, 0, 1000ms,
         1600ms},
        {"ASCII exception", ModbusSlaveFraming::Ascii, 1, [](auto& f) { f.refuse = true; }, 0,
         2500ms, 3100ms},
        {"ASCII asked of an RTU slave", ModbusSlaveFraming::Rtu, 1, [](auto&) {}, 0, 2500ms,
         2600ms},
        {"RTU asked of an ASCII slave", ModbusSlaveFraming::Ascii, 2, [](auto&) {}, 0, 1000ms,
         1100ms},
        {"silent", ModbusSlaveFraming::Rtu, 2, [](auto& f) { f.silent = true; }, 0, 1000ms, 1100ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SlaveRig slave(c.slaveFraming);
        // The case's function sets the fault knobs before any read.
        c.fault(slave.slave->faults);
        vantrel::Duration took{};
        EXPECT_EQ(slave.Read(c.clientFraming, took), c.expected);
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, c.below);
    }
}

TEST(ModbusClient, AFailedReadKeepsWhatArrived) {
    SlaveRig slave(ModbusSlaveFraming::Rtu);
    slave.slave->faults.garble = true;
    vantrel::Duration took{};
    ASSERT_EQ(slave.Read(CModbusClient::kFramingRtu, took), 0);
    // Even though the CRC failed, the data octets that arrived stay readable.
    EXPECT_EQ(slave.client.RegisterFloat(0), 72.5f);
    // The next read starts from a clean buffer.
    slave.slave->faults.silent = true;
    ASSERT_EQ(slave.Read(CModbusClient::kFramingRtu, took), 0);
    EXPECT_EQ(slave.client.RegisterFloat(0), 0.0f);
}

TEST(ModbusClient, KeepsTheFrameGapBeforeTheNextRequest) {
    SlaveRig slave(ModbusSlaveFraming::Rtu);
    slave.client.SetFraming(CModbusClient::kFramingRtu);
    vantrel::Duration lastReceived{};
    vantrel::Duration secondSent{};
    // The tap keeps the time of the last octet received before the second request and the time
    // that request was sent.
    slave.rig.port.SetTap([&](TapDirection d, std::string_view, vantrel::Duration at) {
        if (d == TapDirection::Received && secondSent.count() == 0) lastReceived = at;
        if (d == TapDirection::Sent && lastReceived.count() > 0 && secondSent.count() == 0)
            secondSent = at;
    });
    ASSERT_EQ(slave.client.ReadHoldingRegisters(0, 44), 44);
    ASSERT_EQ(slave.client.ReadHoldingRegisters(0, 44), 44);
    // 3.5 characters of 11 bits at 9600 bit/s.
    EXPECT_GE(secondSent - lastReceived, std::chrono::microseconds(4010));
}

TEST(ModbusClient, AHungUpDeviceEndsTheRead) {
    SlaveRig slave(ModbusSlaveFraming::Rtu);
    slave.slave->faults.silent = true;
    slave.client.SetFraming(CModbusClient::kFramingRtu);
    // The line hangs up as soon as the request is sent, so no reply can come.
    slave.rig.onSend = [&] { slave.rig.line()->hangUp(); };
    const auto start = slave.rig.clock.now();
    EXPECT_EQ(slave.client.ReadHoldingRegisters(0, 44), 0);
    // The read ends as soon as the line is lost, in under 100 ms of virtual time, without waiting
    // out the quiet time, and the port is left closed.
    EXPECT_LT(slave.rig.clock.now() - start, 100ms);
    EXPECT_FALSE(slave.rig.port.IsOpen());
}

}  // namespace
