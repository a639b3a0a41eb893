// How simulated instruments find whole requests in what the host sends, and
// what each reply fault does on each framing: command lines, and MS/TP frames
// whose length octets and CRCs may hold CR or LF.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/Instrument.h"
#include "sim/MsTpFramer.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using vantrel::Duration;
using vantrel::sim::FaultKnobs;
using vantrel::sim::Framer;
using vantrel::sim::LineFramer;
using vantrel::sim::MsTpFrame;
using vantrel::sim::MsTpFramer;

// Feeds the chunks in order, `gap` apart, and collects the frames.
std::vector<std::string> Feed(Framer& framer, const std::vector<std::string>& chunks,
                              Duration gap = 1ms) {
    std::vector<std::string> frames;
    Duration now{0};
    for (const auto& chunk : chunks) {
        framer.feed(chunk, now, frames);
        now += gap;
    }
    return frames;
}

// Each character on its own, as paced writes arrive.
std::vector<std::string> OneByOne(const std::string& bytes) {
    std::vector<std::string> chunks;
    for (char c : bytes) chunks.emplace_back(1, c);
    return chunks;
}

TEST(LineFramerTest, CommandsEndAtCarriageReturn) {
    const std::string longest(LineFramer::kMaxLine, 'x');
    struct Case {
        const char* what;
        std::vector<std::string> chunks;
        std::vector<std::string> frames;
        bool wake = false;
    } cases[] = {
        {"one command", {"v\r"}, {"v"}},
        {"LF ignored anywhere", {"\nk=\n1\r\n"}, {"k=1"}},
        {"paced, one character at a time", OneByOne("k=1.5\ru=0100\r"), {"k=1.5", "u=0100"}},
        {"several in one write", {"v\rv\r"}, {"v", "v"}},
        {"no CR yet: nothing", {"v"}, {}},
        {"empty line is a command", {"\r"}, {""}},
        {"a line of the longest length stays", {longest + "\r"}, {longest}},
        {"a runaway line is dropped", {longest + "yz", "v\r"}, {"zv"}},
        {"without a wake byte, 0xFF is data", {"\xFFV\r"}, {"\xFFV"}},
        {"wake byte before a command is dropped", {"\xFF", "V\r"}, {"V"}, true},
        {"wake byte after a command is dropped", {"V\r\xFF", "\xFFW\r"}, {"V", "W"}, true},
        {"wake byte inside a command is data", {"a\xFF\r"}, {"a\xFF"}, true},
    };
    for (const auto& c : cases) {
        LineFramer framer(c.wake ? std::optional<char>('\xFF') : std::nullopt);
        EXPECT_EQ(Feed(framer, c.chunks), c.frames) << c.what;
    }
}

// The request of a device-name read as it goes out, pad octet left off:
// its length octet is 0x0D.
const std::string kWorkedRequest =
    "\x55\xFF\x05\x01\x00\x00\x0D\x11\x01\x04\x02\x03\x05\x0C\x0C\x02\x2D\xC6\xC1\x19\x4D\x45\x07"s;

std::string RequestData(char property) {
    return "\x01\x04\x02\x03\x05\x0C\x0C\x02\x2D\xC6\xC1\x19"s + property;
}

// A frame whose data CRC holds a CR or an LF octet.
std::string FrameWithLineEndInCrc() {
    for (int b = 0; b < 256; ++b) {
        const std::string frame = MsTpFrame(5, 1, 0, RequestData(static_cast<char>(b)));
        const std::string crc = frame.substr(frame.size() - 2);
        if (crc.find_first_of("\r\n") != std::string::npos) return frame;
    }
    return {};
}

// The simulator's framer and the readback share the production CRCs: the
// worked request's fixed bytes are what pins them to the wire.
TEST(MsTpFramerTest, EncodesTheWorkedRequest) {
    EXPECT_EQ(MsTpFrame(5, 1, 0, RequestData('\x4D')), kWorkedRequest);
    // Run over what they protect plus themselves, both CRCs leave their fixed
    // remainders (0x55 and 0xF0B8, sent complemented), whatever the content.
    for (int b = 0; b < 256; ++b) {
        const std::string frame =
            MsTpFrame(static_cast<std::uint8_t>(b), 1, 0, RequestData('\x55'));
        EXPECT_EQ(vantrel::sim::MsTpHeaderCrc(frame.substr(2, 6)), 0xAA) << b;
        EXPECT_EQ(vantrel::sim::MsTpDataCrc(frame.substr(8)), 0x0F47) << b;
    }
}

TEST(MsTpFramerTest, FramesEndByTheirLengthNotByLineEnds) {
    const std::string crlfCrc = FrameWithLineEndInCrc();
    ASSERT_FALSE(crlfCrc.empty());
    const std::string token = MsTpFrame(0, 1, 0, "");
    std::string badHeader = kWorkedRequest;
    badHeader[7] = '\x12';
    std::string badData = kWorkedRequest;
    badData[10] = '\x7F';
    struct Case {
        const char* what;
        std::vector<std::string> chunks;
        std::vector<std::string> frames;
        Duration gap = 1ms;
    } cases[] = {
        {"length octet 0x0D, one write", {kWorkedRequest}, {kWorkedRequest}},
        {"length octet 0x0D, octet by octet", OneByOne(kWorkedRequest), {kWorkedRequest}},
        {"CR or LF in the CRC", {crlfCrc + kWorkedRequest}, {crlfCrc, kWorkedRequest}},
        {"lone wake byte before the frame", {"\xFF", kWorkedRequest}, {kWorkedRequest}},
        {"pad after, wake before the next",
         {kWorkedRequest + "\xFF", "\xFF" + token},
         {kWorkedRequest, token}},
        {"noise and a false preamble start", {"\x0D\x55\x55" + kWorkedRequest}, {kWorkedRequest}},
        {"noise between frames, all in one write",
         {"\x01\x02" + kWorkedRequest + "\x03" + token + "\x04"},
         {kWorkedRequest, token}},
        {"the rest of a frame after a whole one in the same write",
         {kWorkedRequest + token.substr(0, 4), token.substr(4)},
         {kWorkedRequest, token}},
        {"header only: no data CRC", {token}, {token}},
        {"bad header CRC: hunt resumes", {badHeader + token}, {token}},
        {"bad data CRC: frame skipped", {badData + token}, {token}},
        {"split frame within the frame timer",
         {kWorkedRequest.substr(0, 9), kWorkedRequest.substr(9)},
         {kWorkedRequest},
         MsTpFramer::kFrameAbort},
        {"a pause abandons a partial frame",
         {kWorkedRequest.substr(0, 9), kWorkedRequest.substr(9), kWorkedRequest},
         {kWorkedRequest},
         MsTpFramer::kFrameAbort + 1ms},
    };
    for (const auto& c : cases) {
        MsTpFramer framer;
        EXPECT_EQ(Feed(framer, c.chunks, c.gap), c.frames) << c.what;
    }
}

// Records what an instrument answers.
struct Replies : vantrel::sim::ReplySink {
    std::vector<std::string> sent;
    void send(std::string_view bytes, Duration) override { sent.emplace_back(bytes); }
};

// A line instrument with a two-key reply to "v".
class TwoKeys final : public vantrel::sim::LineInstrument {
protected:
    std::string handleCommand(const std::string& command, Duration) override {
        return command == "v" ? "\r\nk=7F000000\r\nu=0100\r\n>" : "";
    }
};

TEST(InstrumentFaultsTest, LineRepliesShowEachFault) {
    const std::string full = "\r\nk=7F000000\r\nu=0100\r\n>";
    struct Case {
        const char* what;
        void (*set)(FaultKnobs&);
        std::vector<std::string> expected;  // empty: check below
    } cases[] = {
        {"none", [](FaultKnobs&) {}, {full}},
        {"silent", [](FaultKnobs& f) { f.silent = true; }, {}},
        {"refuse", [](FaultKnobs& f) { f.refuse = true; }, {"\r\ninvalid\r\n"}},
        {"drop key", [](FaultKnobs& f) { f.dropKey = "k="; }, {"\r\nu=0100\r\n>"}},
        {"truncate", [](FaultKnobs& f) { f.truncate = true; }, {full.substr(0, full.size() / 2)}},
        {"other line speed", [](FaultKnobs& f) { f.expectedBaud = 9600; }, {}},
        {"its own line speed", [](FaultKnobs& f) { f.expectedBaud = 1200; }, {full}},
    };
    for (const auto& c : cases) {
        TwoKeys instrument;
        c.set(instrument.faults);
        instrument.lineConfigured(1200);
        Replies out;
        instrument.receive("v\rzz\r", 0ms, out);
        EXPECT_EQ(out.sent, c.expected) << c.what;
    }

    TwoKeys garbled;
    garbled.faults.garble = true;
    Replies out;
    for (int i = 0; i < 4; ++i) garbled.receive("v\r", 0ms, out);
    ASSERT_EQ(out.sent.size(), 4u);
    int changed = 0;
    for (const auto& reply : out.sent) {
        EXPECT_EQ(reply.size(), full.size());
        changed += reply != full;
    }
    EXPECT_GT(changed, 0);
}

// The source address of a frame; 0 for one too short to have it.
std::uint8_t SourceOf(const std::string& frame) {
    return frame.size() > 4 ? static_cast<std::uint8_t>(frame[4]) : 0;
}

// Answers every frame addressed to it with a data frame back to the sender;
// refuses with a frame of its own making.
class FramedEcho final : public vantrel::sim::Instrument {
public:
    explicit FramedEcho(bool withRefusal) : Instrument(MakeFramer(withRefusal)) {}

protected:
    std::string handleFrame(const std::string& frame, Duration) override {
        return MsTpFrame(6, SourceOf(frame), 1, "\x01\x00\x30\x05\x0C"s);
    }

private:
    static std::unique_ptr<MsTpFramer> MakeFramer(bool withRefusal) {
        auto framer = std::make_unique<MsTpFramer>();
        if (withRefusal)
            framer->setRefusal([](const std::string& request) {
                return MsTpFrame(6, SourceOf(request), 1, "\x01\x00\x60\x05\x09"s);
            });
        return framer;
    }
};

TEST(InstrumentFaultsTest, FramedRepliesShowEachFault) {
    const std::string good = MsTpFrame(6, 0, 1, "\x01\x00\x30\x05\x0C"s);
    struct Case {
        const char* what;
        void (*set)(FaultKnobs&);
        bool withRefusal;
        std::vector<std::string> expected;
    } cases[] = {
        {"none", [](FaultKnobs&) {}, false, {good}},
        {"refuse: the protocol's reject frame",
         [](FaultKnobs& f) { f.refuse = true; },
         true,
         {MsTpFrame(6, 0, 1, "\x01\x00\x60\x05\x09"s)}},
        {"refuse without a reject frame: silence",
         [](FaultKnobs& f) { f.refuse = true; },
         false,
         {}},
        {"truncate: one octet short",
         [](FaultKnobs& f) { f.truncate = true; },
         false,
         {good.substr(0, good.size() - 1)}},
        {"a key means nothing here", [](FaultKnobs& f) { f.dropKey = "k="; }, false, {good}},
    };
    for (const auto& c : cases) {
        FramedEcho instrument(c.withRefusal);
        c.set(instrument.faults);
        Replies out;
        instrument.receive("\xFF" + kWorkedRequest, 0ms, out);
        EXPECT_EQ(out.sent, c.expected) << c.what;
    }

    // A garbled reply keeps its length but fails its CRC: a receiver drops it.
    FramedEcho garbled(false);
    garbled.faults.garble = true;
    Replies out;
    garbled.receive(kWorkedRequest, 0ms, out);
    ASSERT_EQ(out.sent.size(), 1u);
    EXPECT_EQ(out.sent[0].size(), good.size());
    EXPECT_NE(out.sent[0], good);
    MsTpFramer receiver;
    EXPECT_EQ(Feed(receiver, {out.sent[0]}), std::vector<std::string>{});
    EXPECT_EQ(Feed(receiver, {good}), std::vector<std::string>{good});
}

// The check-value knobs spoil that one octet and keep the rest, so a reader
// that ignored check values would take the reply as good; noise keeps only
// the length.
TEST(InstrumentFaultsTest, CheckValueKnobsSpoilOnlyTheirCheck) {
    const std::string good = MsTpFrame(6, 0, 1, "\x01\x00\x30\x05\x0C"s);
    const struct {
        const char* what;
        bool FaultKnobs::*knob;
        std::size_t changed;  // the only octet that differs
    } cases[] = {
        {"data CRC", &FaultKnobs::badCheck, good.size() - 1},
        {"header CRC", &FaultKnobs::badHeaderCheck, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FramedEcho instrument(false);
        instrument.faults.*c.knob = true;
        Replies out;
        instrument.receive(kWorkedRequest, 0ms, out);
        ASSERT_EQ(out.sent.size(), 1u);
        ASSERT_EQ(out.sent[0].size(), good.size());
        for (std::size_t i = 0; i < good.size(); ++i)
            EXPECT_EQ(out.sent[0][i] != good[i], i == c.changed) << i;
        MsTpFramer receiver;
        EXPECT_EQ(Feed(receiver, {out.sent[0]}), std::vector<std::string>{});
    }

    FramedEcho noisy(false);
    noisy.faults.noise = true;
    Replies out;
    noisy.receive(kWorkedRequest, 0ms, out);
    noisy.receive(kWorkedRequest, 0ms, out);
    ASSERT_EQ(out.sent.size(), 2u);
    EXPECT_EQ(out.sent[0].size(), good.size());
    EXPECT_NE(out.sent[0].substr(0, 2), good.substr(0, 2));
    // The sequence runs on: two replies are not the same octets.
    EXPECT_NE(out.sent[0], out.sent[1]);
}

}  // namespace
