// Runs a whole MS/TP readback against the simulated BACnet meter and writes
// what went over the line as a capture (link type 165, BACnet MS/TP, one
// frame per record, pads left off) for an independent decoder to read.
// Prints the readback's lines on standard output.
//
//   mstp_capture OUT.pcap
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "netproto/MstpReadback.h"
#include "sim/testing/SimulatedPort.h"

namespace {

constexpr std::uint32_t kLinkTypeBacnetMsTp = 165;

// Writes the value low byte first, as the capture header and records expect; the magic number
// written this way lets a reader tell the byte order.
void Put32(std::FILE* f, std::uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void Put16(std::FILE* f, std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

bool WriteCapture(const char* path,
                  const std::vector<std::pair<vantrel::Duration, std::string>>& frames) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    // Classic pcap global header: magic, version 2.4, zero time zone and accuracy, a snapshot
    // length of 65535, then the link type.
    Put32(f, 0xA1B2C3D4);
    Put16(f, 2);
    Put16(f, 4);
    Put32(f, 0);
    Put32(f, 0);
    Put32(f, 65535);
    Put32(f, kLinkTypeBacnetMsTp);
    // Each record's time splits the duration's count into seconds and microseconds, e.g. 2500000
    // gives 2 s and 500000 µs; captured and original lengths are equal since no frame is cut.
    for (const auto& [at, frame] : frames) {
        const auto us = static_cast<std::uint64_t>(at.count());
        Put32(f, static_cast<std::uint32_t>(us / 1000000));
        Put32(f, static_cast<std::uint32_t>(us % 1000000));
        Put32(f, static_cast<std::uint32_t>(frame.size()));
        Put32(f, static_cast<std::uint32_t>(frame.size()));
        std::fwrite(frame.data(), 1, frame.size(), f);
    }
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mstp_capture OUT.pcap\n");
        return 2;
    }
    vantrel::testing::SimulatedPort rig(Model::Dune, "B", true);
    std::vector<std::pair<vantrel::Duration, std::string>> frames;
    std::string reply;
    vantrel::Duration replyAt{};
    // Received chunks build up one reply, stamped with the time of its first chunk, until a
    // request or the end closes it.
    auto flushReply = [&] {
        if (!reply.empty()) frames.emplace_back(replyAt, reply);
        reply.clear();
    };
    rig.port.SetTap([&](TapDirection direction, std::string_view bytes, vantrel::Duration at) {
        if (direction == TapDirection::Received) {
            if (reply.empty()) replyAt = at;
            reply.append(bytes);
            return;
        }
        // A sent request ends the pending reply first, so frames keep the order they crossed the
        // line.
        flushReply();
        std::string request(bytes);
        // A request of the full length carries one trailing pad byte, dropped here.
        if (request.size() == vantrel::netproto::kMsTpRequestLength) request.pop_back();  // pad
        frames.emplace_back(at, request);
    });
    const auto end = vantrel::netproto::RunMstpReadback(
        &rig.port, true, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    // The last reply has no request after it to close it.
    flushReply();
    if (!WriteCapture(argv[1], frames)) {
        std::perror(argv[1]);
        return 1;
    }
    // Exit 1 also when the readback did not complete, even though the capture was written.
    return end == vantrel::netproto::MstpReadbackEnd::Completed ? 0 : 1;
}
