// The check values against the worked examples of the two protocols: a
// wrong table or byte order here breaks every frame on the wire.
//
// The Modbus slave and MS/TP simulators check and build their frames with
// these same functions, so a fault in them is made the same way at both
// ends and no exchange with a simulator can show it. These fixed vectors
// (and the golden frames beside the clients' tests) are the guard.
#include <gtest/gtest.h>

#include <string>

#include "netproto/Checksums.h"

namespace {
using namespace vantrel::netproto;
using namespace std::string_literals;

TEST(NetworkChecksums, ModbusReadOfFortyFourRegisters) {
    const std::string request = "\x01\x03\x00\x00\x00\x2C"s;
    EXPECT_EQ(ModbusLrc(request), 0xD0);
    // On the wire: 44 17, least significant octet first.
    EXPECT_EQ(ModbusCrc16(request), 0x1744);
}

TEST(NetworkChecksums, ModbusLrcWrapsTheSum) {
    EXPECT_EQ(ModbusLrc(""), 0x00);
    EXPECT_EQ(ModbusLrc("\xFF\x01"s), 0x00);
    EXPECT_EQ(ModbusLrc("\x80\x81"s), 0xFF);
}

TEST(NetworkChecksums, MsTpExamples) {
    // The worked examples give the CRC registers (73 and 42EF); what goes on
    // the wire is their ones' complement.
    EXPECT_EQ(MsTpHeaderCrc("\x00\x10\x05\x00\x00"s), 0xFF ^ 0x73);
    EXPECT_EQ(MsTpDataCrc("\x01\x22\x30"s), 0xFFFF ^ 0x42EF);
    // The header of the device object-name request: type 5, 1 from 0, 13 octets.
    EXPECT_EQ(MsTpHeaderCrc("\x05\x01\x00\x00\x0D"s), 0x11);
}

}  // namespace
