#pragma once
// The check values of the building-network frames: the Modbus serial-line
// LRC and CRC-16, and the BACnet MS/TP header CRC-8 and data CRC-16. Each
// takes the octets it covers and returns the value as it goes on the wire
// (before any byte ordering).
#include <cstdint>
#include <string_view>

namespace vantrel::netproto {

// Two's complement of the 8-bit sum of the octets (Modbus ASCII).
std::uint8_t ModbusLrc(std::string_view octets);
// CRC-16 with initial value FFFF and the reflected polynomial A001 (Modbus
// RTU); sent least significant octet first.
std::uint16_t ModbusCrc16(std::string_view octets);
// Ones' complement of the CRC-8 (initial value FF) over the five octets
// from frame type to the low length octet.
std::uint8_t MsTpHeaderCrc(std::string_view header);
// Ones' complement of the CRC-16 (initial value FFFF) over the data field;
// sent least significant octet first.
std::uint16_t MsTpDataCrc(std::string_view data);

}  // namespace vantrel::netproto
