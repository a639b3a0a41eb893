// The MS/TP readback's reply reader over arbitrary replies: the first octet
// picks whether the rest goes out as it is or wrapped into a good frame (so
// that the framed read ends early and the reader sees the payload at its
// offsets). The whole readback runs against it, after the checks every MS/TP
// reply target makes on the raw octets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzReplyRig.h"
#include "fuzz/MsTpReplyChecks.h"
#include "netproto/MstpReadback.h"
#include "sim/MsTpFramer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool wrapped = data[0] & 1;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    using namespace vantrel::netproto;
    fuzzrig::CheckMsTpReplyReader(input);

    fuzzrig::FramedReplyRig rig(
        Model::Dune, std::make_unique<vantrel::sim::MsTpFramer>(), input,
        wrapped ? fuzzrig::FramedReplyRig::Wrap(fuzzrig::AsGoodMsTpFrame)
                : fuzzrig::FramedReplyRig::Wrap());
    std::size_t lines = 0;
    RunMstpReadback(&rig.port, true, [&lines](const std::string&) { ++lines; });
    // 23 lines at most, 24 when an invalid reply is named before the halt.
    if (lines == 0 || lines > 24) __builtin_trap();
    return 0;
}
