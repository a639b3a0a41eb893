/*
 * Builds Modbus read requests and frames them in ASCII (colon, uppercase hex pairs, LRC, CR LF) or
 * RTU (raw octets, then CRC-16 low octet first). It decodes replies into slave, function, byte
 * count, data and check octets, zero-filling whatever did not arrive, and computes the check over
 * those rebuilt octets.
 */
#include "netproto/ModbusFraming.h"

#include "netproto/Checksums.h"

namespace vantrel::netproto {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// Slave, function and byte count ahead of the data.
constexpr std::size_t kReplyHead = 3;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The octet of the pair at `at`; 0 for a pair that is not two hex digits or
// runs past what was received.
std::uint8_t PairAt(std::string_view text, std::size_t at) {
    // The second digit would lie past the end, so a pair cut short reads 0.
    if (at + 1 >= text.size()) return 0;
    const int high = HexValue(text[at]);
    const int low = HexValue(text[at + 1]);
    if (high < 0 || low < 0) return 0;
    return static_cast<std::uint8_t>(high << 4 | low);
}

std::string_view AsText(const std::vector<std::uint8_t>& octets, std::size_t length) {
    // Lets the checksum functions, which take string_view, run over the first `length` rebuilt
    // octets.
    return {reinterpret_cast<const char*>(octets.data()), length};
}

}  // namespace

std::string ReadHoldingRegistersRequest(std::uint8_t slave, std::uint16_t start,
                                        std::uint16_t count) {
    return {static_cast<char>(slave),      '\x03',
            static_cast<char>(start >> 8), static_cast<char>(start & 0xFF),
            static_cast<char>(count >> 8), static_cast<char>(count & 0xFF)};
}

std::string EncodeModbusFrame(ModbusFraming framing, std::string_view octets) {
    std::string wire;
    if (framing == ModbusFraming::Ascii) {
        auto hex = [&wire](std::uint8_t octet) {
            wire += kHexDigits[octet >> 4];
            wire += kHexDigits[octet & 0x0F];
        };
        wire += ':';
        for (const char c : octets) hex(static_cast<std::uint8_t>(c));
        // Example: 01 03 00 00 00 2C goes out as ":01030000002CD0" followed by CR LF.
        hex(ModbusLrc(octets));
        wire += "\r\n";
        return wire;
    }
    wire.assign(octets);
    const std::uint16_t crc = ModbusCrc16(octets);
    wire += static_cast<char>(crc & 0xFF);
    wire += static_cast<char>(crc >> 8);
    return wire;
}

// RTU has 3 header octets, 2n data octets and 2 CRC octets: 93 octets for 44 registers, or 187
// characters in ASCII.
std::size_t ModbusReplyLength(ModbusFraming framing, std::size_t count) {
    // ASCII: ":", two digits for each of the 2n + 4 octets, CR LF.
    return framing == ModbusFraming::Ascii ? 4 * count + 11 : 2 * count + 5;
}

int ModbusQuietCount(ModbusFraming framing) {
    return framing == ModbusFraming::Ascii ? 4 : 1;
}

ModbusReply DecodeModbusReply(ModbusFraming framing, std::string_view received, std::size_t count) {
    const std::size_t covered = kReplyHead + 2 * count;
    ModbusReply reply;
    if (framing == ModbusFraming::Ascii) {
        // One octet past the covered ones holds the LRC; the pairs start at character 1, after the
        // colon.
        reply.octets.resize(covered + 1);
        for (std::size_t i = 0; i < reply.octets.size(); ++i)
            reply.octets[i] = PairAt(received, 1 + 2 * i);
        // The length test fails a short reply even when its zero-filled octets happen to give a
        // matching LRC.
        reply.valid = ModbusLrc(AsText(reply.octets, covered)) == reply.octets[covered] &&
                      received.size() >= ModbusReplyLength(framing, count);
        return reply;
    }
    reply.octets.resize(covered + 2);
    for (std::size_t i = 0; i < reply.octets.size() && i < received.size(); ++i)
        reply.octets[i] = static_cast<std::uint8_t>(received[i]);
    const std::uint16_t crc = ModbusCrc16(AsText(reply.octets, covered));
    reply.valid = reply.octets[covered] == (crc & 0xFF) &&
                  reply.octets[covered + 1] == (crc >> 8) &&
                  received.size() >= ModbusReplyLength(framing, count);
    return reply;
}

Duration ModbusFrameGap(int baudRate) {
    using std::chrono::microseconds;
    if (baudRate <= 0 || baudRate > 19200) return microseconds(1750);
    // 3.5 characters of 11 bits is 38.5 bit times; at 9600 bit/s, 38,500,000 / 9600 truncates to
    // 4010 µs, and adding 1 gives 4011 µs.
    return microseconds(3'500'000LL * 11 / baudRate + 1);
}

}  // namespace vantrel::netproto
