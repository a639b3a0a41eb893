// The MS/TP readback's reply reader over arbitrary replies: the first octet
// picks whether the rest goes out as it is or wrapped into a good frame (so
// that the framed read ends early and the reader sees the payload at its
// offsets). The whole readback runs against it: no read beyond the 256-octet
// buffer, a name never longer than its buffer allows, and the reader's own
// framing check agrees with the simulators' framer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzReplyRig.h"
#include "netproto/MsTpReadProperty.h"
#include "netproto/MstpReadback.h"
#include "sim/MsTpFramer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool wrapped = data[0] & 1;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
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

    fuzzrig::FramedReplyRig rig(
        Model::Dune, std::make_unique<vantrel::sim::MsTpFramer>(), input,
        wrapped ? fuzzrig::FramedReplyRig::Wrap([](std::string_view payload) {
            return vantrel::sim::MsTpFrame(6, 0, 1, payload.substr(0, 256 - 10));
        })
                : fuzzrig::FramedReplyRig::Wrap());
    std::size_t lines = 0;
    RunMstpReadback(&rig.port, true, [&lines](const std::string&) { ++lines; });
    // 23 lines at most, 24 when an invalid reply is named before the halt.
    if (lines == 0 || lines > 24) __builtin_trap();
    return 0;
}
