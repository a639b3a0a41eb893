// The simulators' MS/TP framer over arbitrary octets, split into two arrivals
// with a pause between them: it never reads outside what it was given, and
// every frame it reports is whole (built again from its own header and data,
// it is the same octets).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/MsTpFramer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t split = data[0] % (size - 1);
    const auto pause = std::chrono::milliseconds(data[1]);
    const std::string_view octets(reinterpret_cast<const char*>(data + 2), size - 2);

    vantrel::sim::MsTpFramer framer;
    std::vector<std::string> frames;
    framer.feed(octets.substr(0, split), vantrel::Duration{0}, frames);
    framer.feed(octets.substr(split), pause, frames);
    for (const std::string& frame : frames) {
        const std::size_t header = vantrel::sim::MsTpFramer::kHeaderLength;
        const std::string_view body = frame.size() > header ? std::string_view(frame).substr(
                                                                  header, frame.size() - header - 2)
                                                            : std::string_view();
        const std::string again = vantrel::sim::MsTpFrame(
            static_cast<std::uint8_t>(frame.at(2)), static_cast<std::uint8_t>(frame.at(3)),
            static_cast<std::uint8_t>(frame.at(4)), body);
        if (again != frame) __builtin_trap();
    }
    return 0;
}
