// The traffic record: what the tap sees of a real poll, the ring's bound,
// the listing and the MS/TP capture that an analyser reads back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "models/ModelBinding.h"
#include "serial/TrafficExport.h"
#include "serial/TrafficLog.h"
#include "sim/MsTpFramer.h"
#include "sim/testing/SimulatedPort.h"

#if defined(__linux__)
#include <malloc.h>
#endif

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// Passes everything to the real simulator and keeps a copy of what it
// answered, as a witness independent of the port.
class RecordingFarEnd final : public sim::Instrument {
public:
    explicit RecordingFarEnd(std::shared_ptr<sim::Instrument> inner) : inner_(std::move(inner)) {}
    std::string replied;
    void receive(std::string_view bytes, Duration now, sim::ReplySink& out) override {
        struct Copy final : sim::ReplySink {
            sim::ReplySink& to;
            std::string& copy;
            Copy(sim::ReplySink& t, std::string& c) : to(t), copy(c) {}
            void send(std::string_view bytes, Duration delay) override {
                copy.append(bytes);
                to.send(bytes, delay);
            }
        } copy(out, replied);
        inner_->receive(bytes, now, copy);
    }

private:
    std::shared_ptr<sim::Instrument> inner_;
};

std::string Joined(const TrafficExchange& exchange, TapDirection direction) {
    std::string all;
    for (const TrafficChunk chunk : exchange.Chunks())
        if (chunk.direction == direction) all += chunk.bytes;
    return all;
}

TEST(TrafficLog, SeesExactlyTheBytesOfABirchPollInOrderWithMonotonicTimes) {
    auto farEnd = std::make_shared<RecordingFarEnd>(sim::MakeInstrument(Model::Birch));
    testing::SimulatedPort rig(Model::Birch, farEnd, /*emulateTiming=*/true);
    ASSERT_EQ(rig.openResult, 0);
    TrafficLog log;
    PollOutcome outcome;
    {
        TrafficTap tap(rig.port, log);
        CSerialPort::ExchangeGuard guard(rig.port, "Poll");
        const ModelBinding& birch = BindingOf(Model::Birch);
        ASSERT_FALSE(birch.variants.empty());
        outcome = birch.poll(rig.Context(), birch.variants.front());
        rig.port.SetExchangeResult(outcome.result);
    }
    ASSERT_FALSE(outcome.Failed());
    ASSERT_EQ(log.Exchanges().size(), 1u);
    const TrafficExchange& poll = log.Exchanges().front();
    EXPECT_EQ(poll.operation, "Poll");
    EXPECT_EQ(poll.result, 0);
    EXPECT_TRUE(poll.ended);
    // The tap chained to the rig's own: both saw the command.
    EXPECT_EQ(Joined(poll, TapDirection::Sent), rig.sent);
    EXPECT_EQ(Joined(poll, TapDirection::Sent), "v\r");
    ASSERT_FALSE(farEnd->replied.empty());
    EXPECT_EQ(Joined(poll, TapDirection::Received), farEnd->replied);
    // Sent first, then the reply in more than one read at 1200 bit/s.
    ASSERT_GT(poll.ChunkCount(), 2u);
    EXPECT_EQ(poll.Chunk(0).direction, TapDirection::Sent);
    Duration last = poll.start;
    for (const TrafficChunk chunk : poll.Chunks()) {
        EXPECT_GE(chunk.at, last);
        last = chunk.at;
    }
    EXPECT_GT(last, poll.start);

    // Once the tap is gone, the port has its old tap back and the log
    // hears nothing more.
    rig.sent.clear();
    rig.port.Write("v\r");
    EXPECT_EQ(rig.sent, "v\r");
    EXPECT_EQ(log.Exchanges().size(), 1u);
}

TEST(TrafficLog, StaysWithinItsBoundAfterAHundredThousandExchanges) {
    TrafficLog log(50);
    for (int i = 0; i < 100000; ++i) {
        log.Begin("Poll", Duration{i * 10});
        log.Record(TapDirection::Sent, "v\r", Duration{i * 10 + 1});
        log.Record(TapDirection::Received, "\r\nf=00000000", Duration{i * 10 + 2});
        log.End(0, Duration{i * 10 + 3});
        ASSERT_LE(log.Exchanges().size(), 50u);
    }
    ASSERT_EQ(log.Exchanges().size(), 50u);
    EXPECT_EQ(log.Exchanges().back().number, 100000u);
    EXPECT_EQ(log.Exchanges().front().number, 100000u - 49);
    EXPECT_EQ(log.Dropped(), 100000u - 50);
    log.SetCapacity(3);
    ASSERT_EQ(log.Exchanges().size(), 3u);
    EXPECT_EQ(log.Exchanges().front().number, 99998u);
}

// The heap is measured where glibc's allocator runs, and not under the
// sanitizer, whose allocator it is not.
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
// An energy meter's poll comes in some 500 reads of a byte or two; a day of
// polling the monitor keeps is hundreds of thousands of them. Each costs the
// log its bytes and a small fixed record, not a string of its own.
TEST(TrafficLog, AReadCostsItsBytesAndAFewMore) {
    const auto heapInUse = [] {
        malloc_trim(0);
        const struct mallinfo2 heap = mallinfo2();
        return static_cast<double>(heap.uordblks + heap.hblkhd);
    };
    constexpr int kPolls = 200, kReads = 500;
    const double before = heapInUse();
    TrafficLog log(kPolls);
    for (int poll = 0; poll < kPolls; ++poll) {
        log.Begin("Poll", Duration{poll * 1000});
        log.Record(TapDirection::Sent, "V\r", Duration{poll * 1000 + 1});
        for (int read = 0; read < kReads; ++read)
            log.Record(TapDirection::Received, read % 2 ? "4" : "\r\n", Duration{poll * 1000 + 2});
        log.End(0, Duration{poll * 1000 + 999});
    }
    const double perRead = (heapInUse() - before) / (kPolls * kReads);
    EXPECT_LT(perRead, 24.0) << "bytes of heap per read kept";
    // What is kept reads back as recorded.
    const TrafficExchange& last = log.Exchanges().back();
    ASSERT_EQ(last.ChunkCount(), 1u + kReads);
    EXPECT_EQ(last.Chunk(0).bytes, "V\r");
    EXPECT_EQ(last.Chunk(0).direction, TapDirection::Sent);
    EXPECT_EQ(last.Chunk(1).bytes, "\r\n");
    EXPECT_EQ(last.Chunk(2).bytes, "4");
    EXPECT_EQ(last.Chunk(kReads).direction, TapDirection::Received);
}
#endif

TEST(TrafficLog, GroupsStrayBytesAndBoundsAStreamingExchange) {
    TrafficLog log;
    // Bytes outside any exchange get one of their own until one begins.
    log.Record(TapDirection::Sent, "a", 1us);
    log.Record(TapDirection::Received, "b", 2us);
    log.Begin("Clear Totals", 3us);
    const std::string block(1000, 'x');
    for (int i = 0; i < 100; ++i) log.Record(TapDirection::Received, block, Duration{4 + i});
    log.End(std::nullopt, 200us);
    ASSERT_EQ(log.Exchanges().size(), 2u);
    EXPECT_EQ(log.Exchanges()[0].operation, "");
    EXPECT_EQ(log.Exchanges()[0].ChunkCount(), 2u);
    const TrafficExchange& clear = log.Exchanges()[1];
    EXPECT_EQ(clear.keptBytes, TrafficLog::kMaxBytesPerExchange);
    EXPECT_EQ(clear.droppedBytes, 100000u - TrafficLog::kMaxBytesPerExchange);
    EXPECT_FALSE(clear.result.has_value());
}

TEST(TrafficText, ListsTimesDirectionsHexAndVisibleControlCharacters) {
    TrafficLog log;
    log.SetWallAnchor(std::chrono::system_clock::time_point{}, 0us);
    log.Begin("Poll", 1000000us);
    log.Record(TapDirection::Sent, "v\r", 1000100us);
    log.Record(TapDirection::Received, std::string("\r\nf=1\x7F\x80\0", 8) + "0123456789ABCDEF",
               1512345us);
    log.End(2, 1600000us);
    std::ostringstream out;
    WriteTrafficText(log, out);
    std::istringstream lines(out.str());
    std::string heading, sent, received, more;
    std::getline(lines, heading);
    std::getline(lines, sent);
    std::getline(lines, received);
    std::getline(lines, more);
    EXPECT_EQ(heading.substr(0, 8), "#1 Poll ");
    EXPECT_NE(heading.find("result 2"), std::string::npos);
    EXPECT_NE(sent.find(" +0.000100 >>  76 0D "), std::string::npos) << sent;
    EXPECT_EQ(sent.substr(sent.size() - 7), "  v<CR>");
    EXPECT_NE(received.find(" +0.512345 <<  0D 0A 66 3D 31 7F 80 00 30 31 32 33 34 35 36 37  "),
              std::string::npos)
        << received;
    EXPECT_EQ(received.substr(received.find("  <CR>")), "  <CR><LF>f=1<DEL><80><NUL>01234567");
    // The rest of the chunk continues under it, without a time of its own.
    EXPECT_NE(more.find("<<  38 39 41 42 43 44 45 46"), std::string::npos) << more;
    EXPECT_EQ(more.find(':'), std::string::npos);
    EXPECT_EQ(more.substr(more.size() - 8), "89ABCDEF");
}

TEST(MsTpFrames, SplitAtThePreambleByTheHeaderLength) {
    const std::string token = sim::MsTpFrame(0x00, 5, 1, "");
    const std::string request = sim::MsTpFrame(0x05, 5, 1, std::string("\x01\x04\x55\xFF\x0C", 5));
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::pair<std::size_t, std::size_t>> frames;
    };
    const std::vector<Case> cases = {
        {"one token", token, {{0, 8}}},
        {"noise before a frame", std::string("\xFF\x00", 2) + token, {{2, 8}}},
        {"a preamble inside the data is data", request + token, {{0, 15}, {15, 8}}},
        {"a cut header ends at the next frame", token.substr(0, 4) + token, {{0, 4}, {4, 8}}},
        {"a cut frame at the end", request.substr(0, 11), {{0, 11}}},
        {"no preamble", "v\r\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitMsTpFrames(c.bytes), c.frames) << c.name;
}

// Reads a capture with tshark; nullopt when it is not installed.
std::optional<std::string> Tshark(const std::string& arguments) {
    if (std::system("command -v tshark >/dev/null 2>&1") != 0) return std::nullopt;
    std::string output;
    FILE* pipe = popen(("tshark " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    return output;
}

TEST(MsTpCapture, TsharkReadsBackEveryFrameWithItsType) {
    TrafficLog log;
    log.Begin("MS/TP ReadBack", 0us);
    const std::string poll = sim::MsTpFrame(0x01, 5, 1, "");   // Poll For Master
    const std::string reply = sim::MsTpFrame(0x02, 1, 5, "");  // Reply To Poll For Master
    const std::string data = sim::MsTpFrame(0x05, 1, 5, std::string("\x01\x00\x30\x01\x0C", 5));
    log.Record(TapDirection::Sent, poll, 10us);
    // One reply in three reads, the second frame split across two of them,
    // with line noise before the first.
    const std::string received = "\x00" + reply + data;
    log.Record(TapDirection::Received, received.substr(0, 5), 20000us);
    log.Record(TapDirection::Received, received.substr(5, 9), 21000us);
    log.Record(TapDirection::Received, received.substr(14), 22000us);
    log.End(0, 30000us);
    log.Begin("Poll", 40000us);
    log.Record(TapDirection::Sent, "v\r", 40001us);  // no MS/TP in it: no frame
    log.End(0, 41000us);

    const auto path = std::filesystem::temp_directory_path() /
                      ("vantrel-mstp-" + std::to_string(::getpid()) + ".pcap");
    {
        std::ofstream file(path, std::ios::binary);
        EXPECT_EQ(WriteMsTpPcap(log, file), 3u);
    }
    const auto types = Tshark("-r " + path.string() + " -T fields -e mstp.frame_type");
    std::filesystem::remove(path);
    if (!types) GTEST_SKIP() << "tshark is not installed (scripts/install-deps.sh)";
    EXPECT_EQ(*types, "1\n2\n5\n");
}

}  // namespace
}  // namespace vantrel
