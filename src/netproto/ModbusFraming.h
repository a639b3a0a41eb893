#pragma once
// Modbus serial-line frames of the master: a request's octets (slave,
// function, data) put on the wire in ASCII or RTU, and a reply taken off it
// with its validity. Pure functions over bytes, so both framings share one
// exchange and can be tested and fuzzed without a port.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"

namespace vantrel::netproto {

// The framing codes the meter's own mode setting uses.
enum class ModbusFraming { Ascii = 1, Rtu = 2 };

// Slave address, function 3, start register and count (most significant
// octet first).
std::string ReadHoldingRegistersRequest(std::uint8_t slave, std::uint16_t start,
                                        std::uint16_t count);

// The request's octets as they go on the wire: ":" hex digits LRC CR LF, or
// the octets followed by their CRC-16, least significant octet first.
std::string EncodeModbusFrame(ModbusFraming framing, std::string_view octets);

// Characters (ASCII) or octets (RTU) of a whole reply to a read of `count`
// registers.
std::size_t ModbusReplyLength(ModbusFraming framing, std::size_t count);

// What the reader waits for after the last character before it takes the
// reply as ended, in 500 ms read requests (the port's quiet count).
int ModbusQuietCount(ModbusFraming framing);

struct ModbusReply {
    // Slave, function, byte count, 2 × count data octets, then the check
    // octets; zeros where the reply held nothing.
    std::vector<std::uint8_t> octets;
    bool valid = false;
};

// The reply to a read of `count` registers as received. It is valid when
// its check value is right and it is at least a whole reply long; the
// slave, function and byte count are not looked at, so an exception reply is
// simply invalid. ASCII pairs that hold anything but hex digits read as 0.
ModbusReply DecodeModbusReply(ModbusFraming framing, std::string_view received, std::size_t count);

// 3.5 character times of 11 bits at the port's speed, 1.75 ms above
// 19200 bit/s: the pause that marks the end of a Modbus frame.
Duration ModbusFrameGap(int baudRate);

}  // namespace vantrel::netproto
