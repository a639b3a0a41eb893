#pragma once
// What every MS/TP reply target checks on the raw octets before any
// exchange: the reply reader never reads beyond its 256-octet buffer, a name
// is never longer than that buffer allows, and the reader's own framing check
// agrees with the simulators' framer.
#include <string>
#include <string_view>
#include <vector>

#include "netproto/MsTpReadProperty.h"
#include "sim/MsTpFramer.h"

namespace fuzzrig {

inline void CheckMsTpReplyReader(std::string_view input) {
    using namespace vantrel::netproto;
    const MsTpReplyBuffer buffer = ToReplyBuffer(input);
    if (const auto name = ReplyObjectName(buffer); name && name->size() > 256 - 24)
        __builtin_trap();
    (void)ReplyPresentValue(buffer);
    (void)UnitsText(ReplyUnits(buffer));

    // Whole by our check means whole by the simulators' framer.
    if (IsGoodMsTpReply(input)) {
        vantrel::sim::MsTpFramer framer;
        std::vector<std::string> frames;
        framer.feed(input, vantrel::Duration{0}, frames);
        if (frames.size() != 1 || frames[0] != input) __builtin_trap();
    }
}

// The octets a meter would send for `payload`: one good data frame, cut to
// what the reply buffer can hold.
inline std::string AsGoodMsTpFrame(std::string_view payload) {
    return vantrel::sim::MsTpFrame(6, 0, 1, payload.substr(0, 256 - 10));
}

}  // namespace fuzzrig
