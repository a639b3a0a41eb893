#pragma once
// Framing for the binary protocols: a request ends where its own header says
// it ends (length, then CRC), never at a byte value, so a length octet 0x0D or
// a CRC holding CR or LF is just data. Octets that cannot start a frame (a
// lone wake byte 0xFF, line noise, a pad) are skipped until one can.
#include <cstddef>
#include <functional>
#include <string>

#include "sim/Framer.h"

namespace vantrel::sim {

class BinaryFramer : public Framer {
public:
    // The protocol's answer to a request it refuses (an exception or NAK
    // frame); without one, a refused request gets no answer at all.
    using RefusalMaker = std::function<std::string(const std::string& request)>;

    void feed(std::string_view bytes, Duration now, std::vector<std::string>& frames) override;
    std::string refusal(const std::string& request) const override;
    // A bad CRC: the last octet of the frame (its CRC) is changed.
    void garble(std::string& reply, std::uint32_t& noise) const override;
    // One octet short.
    void truncate(std::string& reply) const override;
    // The last octet of the CRC changed; the header too, unless the framing
    // has a header check of its own.
    void spoilCheck(std::string& reply, bool header) const override;

    void setRefusal(RefusalMaker maker) { refusal_ = std::move(maker); }

protected:
    // `silenceGap` > 0: a partial frame followed by a longer pause is
    // dropped, as a receiver's frame timer would.
    explicit BinaryFramer(Duration silenceGap = Duration{0}) : silenceGap_(silenceGap) {}

    // What the collected octets, which start where a frame might start, hold.
    struct Scan {
        enum Kind { NeedMore, Frame, NotAFrame } kind;
        // Frame: the frame's length. NotAFrame: how many octets to skip (at least one).
        std::size_t length = 0;
    };
    virtual Scan scan(std::string_view pending) const = 0;

    // More than this many octets without a frame are noise.
    static constexpr std::size_t kMaxPending = 4096;

private:
    RefusalMaker refusal_;
    Duration silenceGap_;
    Duration lastArrival_{0};
    std::string pending_;
};

}  // namespace vantrel::sim
