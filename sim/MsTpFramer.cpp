/*
 * Builds and recognises MS/TP frames. MsTpFrame lays out the preamble 0x55 0xFF, a five-octet
 * header and its CRC, then the data followed by a two-octet data CRC, low octet first. scan checks
 * that same layout step by step for BinaryFramer::feed, and spoilCheck decides which CRC to spoil.
 */
#include "sim/MsTpFramer.h"

namespace vantrel::sim {
namespace {

std::uint8_t Octet(char c) {
    return static_cast<std::uint8_t>(c);
}

}  // namespace

std::string MsTpFrame(std::uint8_t type, std::uint8_t destination, std::uint8_t source,
                      std::string_view data) {
    std::string frame = "\x55\xFF";
    frame += static_cast<char>(type);
    frame += static_cast<char>(destination);
    frame += static_cast<char>(source);
    frame += static_cast<char>((data.size() >> 8) & 0xFF);
    frame += static_cast<char>(data.size() & 0xFF);
    // The header CRC covers octets 2 to 6: type, destination, source and both length octets.
    frame += static_cast<char>(MsTpHeaderCrc(std::string_view(frame).substr(2, 5)));
    // With no data there is no data CRC, so the frame is the header alone.
    if (data.empty()) return frame;
    frame.append(data);
    const std::uint16_t crc = MsTpDataCrc(data);
    frame += static_cast<char>(crc & 0xFF);
    frame += static_cast<char>(crc >> 8);
    return frame;
}

void MsTpFramer::spoilCheck(std::string& reply, bool header) const {
    if (!header) return BinaryFramer::spoilCheck(reply, false);
    // Octet 7 is the header CRC; a reply shorter than the header is left unchanged.
    if (reply.size() >= kHeaderLength) reply[7] = static_cast<char>(reply[7] ^ 0x5A);
}

BinaryFramer::Scan MsTpFramer::scan(std::string_view pending) const {
    // Skipping a single octet lets a later 0x55 buried in noise start a frame.
    if (Octet(pending[0]) != 0x55) return {Scan::NotAFrame, 1};
    if (pending.size() < 2) return {Scan::NeedMore};
    if (Octet(pending[1]) != 0xFF) return {Scan::NotAFrame, 1};
    if (pending.size() < kHeaderLength) return {Scan::NeedMore};
    // A bad header CRC skips one octet, not the whole header, since a real preamble may lie inside
    // it.
    if (MsTpHeaderCrc(pending.substr(2, 5)) != Octet(pending[7])) return {Scan::NotAFrame, 1};
    const std::size_t dataLength =
        static_cast<std::size_t>(Octet(pending[5])) << 8 | Octet(pending[6]);
    if (dataLength == 0) return {Scan::Frame, kHeaderLength};
    if (dataLength > kMaxData) return {Scan::NotAFrame, 1};
    const std::size_t length = kHeaderLength + dataLength + 2;
    if (pending.size() < length) return {Scan::NeedMore};
    const std::uint16_t crc = MsTpDataCrc(pending.substr(kHeaderLength, dataLength));
    const bool good =
        Octet(pending[length - 2]) == (crc & 0xFF) && Octet(pending[length - 1]) == (crc >> 8);
    // A bad data CRC skips the whole frame: with three data octets that is kHeaderLength + 5
    // octets.
    return {good ? Scan::Frame : Scan::NotAFrame, length};
}

}  // namespace vantrel::sim
