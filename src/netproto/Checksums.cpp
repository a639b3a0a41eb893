/*
 * Computes the Modbus and MS/TP check values octet by octet, each char taken as unsigned so octets
 * above 7F are not sign-extended.
 */
#include "netproto/Checksums.h"

namespace vantrel::netproto {
namespace {
unsigned Octet(char c) { return static_cast<unsigned char>(c); }
}  // namespace

std::uint8_t ModbusLrc(std::string_view octets) {
    unsigned sum = 0;
    for (char c : octets) sum += Octet(c);
    // Example: 01 03 00 00 00 2C sum to 30, giving D0.
    return static_cast<std::uint8_t>((0x100 - (sum & 0xFF)) & 0xFF);
}

std::uint16_t ModbusCrc16(std::string_view octets) {
    unsigned crc = 0xFFFF;
    for (char c : octets) {
        crc ^= Octet(c);
        // Each bit shifts the register right and, when the bit shifted out was 1, XORs in A001.
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return static_cast<std::uint16_t>(crc);
}

// The bytewise forms of the MS/TP CRCs, as the standard's annex gives them.
std::uint8_t MsTpHeaderCrc(std::string_view header) {
    unsigned crc = 0xFF;
    for (char c : header) {
        unsigned x = (crc ^ Octet(c)) & 0xFF;
        x ^= (x << 1) ^ (x << 2) ^ (x << 3) ^ (x << 4) ^ (x << 5) ^ (x << 6) ^ (x << 7);
        crc = ((x & 0xFE) ^ ((x >> 8) & 1)) & 0xFF;
    }
    return static_cast<std::uint8_t>(~crc & 0xFF);
}

std::uint16_t MsTpDataCrc(std::string_view data) {
    unsigned crc = 0xFFFF;
    for (char c : data) {
        const unsigned low = (crc & 0xFF) ^ Octet(c);
        crc = (crc >> 8) ^ (low << 8) ^ (low << 3) ^ (low << 12) ^ (low >> 4) ^ (low & 0x0F) ^
              ((low & 0x0F) << 7);
        // Keeps the terms shifted left from carrying the value past 16 bits between octets.
        crc &= 0xFFFF;
    }
    return static_cast<std::uint16_t>(~crc & 0xFFFF);
}

}  // namespace vantrel::netproto
