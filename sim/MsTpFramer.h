#pragma once
// BACnet MS/TP framing (ASHRAE 135 clause 9, CRCs of Annex G) for simulated
// meters on their network port: preamble 55 FF, frame type, destination,
// source, data length (most significant octet first), header CRC-8, then
// the data and its CRC-16 (least significant octet first) when there is data.
#include <cstdint>
#include <string>
#include <string_view>

#include "netproto/Checksums.h"
#include "sim/BinaryFramer.h"

namespace vantrel::sim {

using netproto::MsTpDataCrc;
using netproto::MsTpHeaderCrc;
// A whole frame, without the optional trailing pad octet.
std::string MsTpFrame(std::uint8_t type, std::uint8_t destination, std::uint8_t source,
                      std::string_view data);

class MsTpFramer final : public BinaryFramer {
public:
    static constexpr std::size_t kHeaderLength = 8;
    static constexpr std::size_t kMaxData = 501;
    // A pause longer than this inside a frame abandons it (the longest frame
    // abort time a node may use).
    static constexpr Duration kFrameAbort = std::chrono::milliseconds(100);

    MsTpFramer() : BinaryFramer(kFrameAbort) {}

    // `header`: the header CRC is wrong instead of the data CRC.
    void spoilCheck(std::string& reply, bool header) const override;

protected:
    // Frames with a bad header CRC are not frames (the hunt for the preamble
    // goes on at the next octet); frames with a bad data CRC are skipped whole.
    Scan scan(std::string_view pending) const override;
};

}  // namespace vantrel::sim
