// CSerialPort's exchange rules on virtual time: quiet-time reads, marker
// reads, purging writes, the DTR pulse and the closed-port behaviour.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "sim/SimulatedLine.h"
#include "serial/CSerialPort.h"
#include "serial/PumpMessages.h"

using namespace std::chrono_literals;
using vantrel::Duration;
using vantrel::SimulatedLineOpener;
using vantrel::VirtualClock;

namespace {

// A far end that says nothing unless the test injects bytes.
class Mute : public vantrel::sim::Instrument {
public:
    // Ignores everything it is sent, so the only bytes the port ever reads are those a test
    // schedules with line().inject.
    void receive(std::string_view, Duration, vantrel::sim::ReplySink&) override {}
};

// Each test gets a fresh virtual clock, opener and port. SetClock comes before Open so that every
// wait the port makes, including those inside Open, advances virtual time rather than real time.
struct PortFixture : ::testing::Test {
    VirtualClock clock;
    std::shared_ptr<SimulatedLineOpener> opener =
        std::make_shared<SimulatedLineOpener>(clock, std::make_shared<Mute>());
    CSerialPort port;

    void SetUp() override {
        port.SetClock(&clock);
        port.SetLineOpener(opener);
        port.SetPortNumber(1);
        port.SetBaudRate(1200);
        ASSERT_EQ(port.Open(), 0);
    }
    // The opener's most recent line; after a second Open this is the new line, not the closed one.
    vantrel::SimulatedLine& line() { return *opener->lastLine(); }
    Duration since(Duration t0) const { return clock.now() - t0; }
};

// The table's durations follow one rule: Read waits 0.5 s times (q + 1) on a silent line, and
// ReadUntil waits 0.5 s times q. For example, Read with q=6 takes 7 × 500 ms = 3500 ms, and
// ReadUntil with q=6 takes 6 × 500 ms = 3000 ms.
TEST_F(PortFixture, SilentLineEndsAfterQuietTime) {
    struct Case {
        const char* what;
        bool until;
        int q;
        Duration expected;
    } cases[] = {
        {"Read q=0", false, 0, 500ms},      {"Read q=2", false, 2, 1500ms},
        {"Read q=3", false, 3, 2000ms},     {"Read q=6", false, 6, 3500ms},
        {"ReadUntil q=2", true, 2, 1000ms}, {"ReadUntil q=6", true, 6, 3000ms},
    };
    for (const auto& c : cases) {
        // One byte larger than len so the terminator fits; a timed-out read must still leave an
        // empty C string and len 0.
        char buf[65];
        std::size_t len = 64;
        const Duration t0 = clock.now();
        const int rc =
            c.until ? port.ReadUntil(buf, len, "\r\n>", 5, c.q) : port.Read(buf, len, c.q);
        EXPECT_EQ(rc, 0) << c.what;
        EXPECT_EQ(len, 0u) << c.what;
        EXPECT_STREQ(buf, "") << c.what;
        EXPECT_EQ(since(t0), c.expected) << c.what;
    }
}

// The parts arrive 450 ms apart, which is under the 0.5 s quiet time of q=0, so they join into one
// reply. The read ends at 1000 ms + 500 ms = 1500 ms.
TEST_F(PortFixture, ReplyInPartsWithShortGapsComesBackWhole) {
    const Duration t0 = clock.now();
    line().inject("k=7F00", t0 + 100ms);
    line().inject("0000\r\n", t0 + 550ms);
    line().inject("u=0100\r\n", t0 + 1000ms);
    char buf[1025];
    std::size_t len = 1024;
    ASSERT_EQ(port.Read(buf, len, 0), 0);
    EXPECT_STREQ(buf, "k=7F000000\r\nu=0100\r\n");
    EXPECT_EQ(len, 20u);
    EXPECT_EQ(since(t0), 1500ms);  // 0.5 s of quiet after the last part
}

// The 1190 ms gap exceeds the quiet time, so the read returns at 10 + 500 = 510 ms with only
// "first". "rest" then sits in the input until Write, which clears it before sending, so the next
// read sees nothing.
TEST_F(PortFixture, LongGapCutsReplyAndNextWriteDiscardsTheRest) {
    const Duration t0 = clock.now();
    line().inject("first", t0 + 10ms);
    line().inject("rest", t0 + 1200ms);
    std::string reply;
    ASSERT_EQ(port.Read(reply, 1024, 0), 0);
    EXPECT_EQ(reply, "first");
    EXPECT_EQ(since(t0), 510ms);
    clock.sleep(1s);  // the rest arrives while nobody reads
    ASSERT_EQ(port.Write("v\r"), 0);
    ASSERT_EQ(port.Read(reply, 1024, 0), 0);
    EXPECT_EQ(reply, "");
}

// The read must end at the fifth "\r\n>" even though noise keeps the line from ever going quiet
// for q=2. The fifth marker is split across two arrivals, so matching has to carry across reads;
// the read ends at 600 ms, when "\n>" lands.
TEST_F(PortFixture, ReadUntilStopsAtTheFifthPromptWhileTheLineIsBusy) {
    const Duration t0 = clock.now();
    // Prompts every 100 ms, the fifth one split across two arrivals, then
    // more traffic that must not be waited for.
    for (int i = 0; i < 4; ++i) line().inject("ok\r\n>", t0 + 100ms * (i + 1));
    line().inject("ok\r", t0 + 500ms);
    line().inject("\n>", t0 + 600ms);
    for (int i = 0; i < 20; ++i) line().inject("noise", t0 + 700ms + 100ms * i);
    char buf[1025];
    std::size_t len = 1024;
    ASSERT_EQ(port.ReadUntil(buf, len, "\r\n>", 5, 2), 0);
    EXPECT_EQ(std::string(buf, len), "ok\r\n>ok\r\n>ok\r\n>ok\r\n>ok\r\n>");
    EXPECT_EQ(since(t0), 600ms);
}

// In "aaaa", the marker "aa" matches at offsets 0, 1 and 2, which makes three. Counting only
// non-overlapping matches would give two, and the read would wait for quiet instead of ending at 1
// ms with all four bytes.
TEST_F(PortFixture, OverlappingMarkersCountFromOneCharacterOn) {
    line().inject("aaaa", clock.now() + 1ms);
    char buf[33];
    std::size_t len = 32;
    const Duration t0 = clock.now();
    ASSERT_EQ(port.ReadUntil(buf, len, "aa", 3, 2), 0);
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(since(t0), 1ms);
}

// The buffer is pre-filled with '#' so that a missing terminator or a write past len would show.
// The second pass takes the next 100 bytes of the same flood, because no Write came between the
// two reads to clear the input.
TEST_F(PortFixture, StreamingDeviceFillsExactlyTheRequestedLength) {
    std::string flood(5000, 'x');
    line().inject(flood, clock.now() + 1ms);
    for (bool until : {false, true}) {
        char buf[101];
        std::fill(std::begin(buf), std::end(buf), '#');
        std::size_t len = 100;
        const int rc = until ? port.ReadUntil(buf, len, ">", 1, 2) : port.Read(buf, len, 2);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(len, 100u);
        EXPECT_EQ(buf[99], 'x');
        EXPECT_EQ(buf[100], '\0');
    }
}

// With q at INT_MAX, both reads sit through gaps of about 2 s and end only when len is filled.
// Read gets "abcdef" once "def" lands at 2 s. ReadUntil never sees its marker and gets "ghi" at 4
// s.
TEST_F(PortFixture, LargestQuietCountsKeepWaitingForTheRest) {
    // A quiet count at the top of its range must not wrap into "stop now".
    const Duration t0 = clock.now();
    line().inject("abc", t0 + 10ms);
    line().inject("def", t0 + 2s);
    line().inject("ghi", t0 + 4s);
    for (bool until : {false, true}) {
        char buf[7];
        std::size_t len = until ? 3 : 6;
        const int q = std::numeric_limits<int>::max();
        const int rc = until ? port.ReadUntil(buf, len, "\r\n>", 5, q) : port.Read(buf, len, q);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(std::string(buf, len), until ? "ghi" : "abcdef");
    }
}

// A closed port still empties the caller's buffer and zeroes len before returning -1. Close on an
// already closed port returns 0.
TEST_F(PortFixture, ClosedPortRefusesEverythingWithAnEmptyBuffer) {
    port.Close();
    char buf[8] = "garbage";
    std::size_t len = 7;
    EXPECT_EQ(port.Read(buf, len, 0), -1);
    EXPECT_EQ(len, 0u);
    EXPECT_STREQ(buf, "");
    std::strcpy(buf, "garbage");
    len = 7;
    EXPECT_EQ(port.ReadUntil(buf, len, ">", 1, 1), -1);
    EXPECT_EQ(len, 0u);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(port.Write("v\r"), -1);
    EXPECT_EQ(port.Purge(), -1);
    EXPECT_EQ(port.Close(), 0);
}

// The second Open reuses the port: openCount 2 with only one live line means the first line was
// closed. On the new line, DTR drops 10 ms after t0 and rises 10 ms later.
TEST_F(PortFixture, OpenTwiceClosesTheFirstLineAndPulsesDtr) {
    const Duration t0 = clock.now();
    port.SetPortNumber(12);
    ASSERT_EQ(port.Open(), 0);
    EXPECT_EQ(opener->openCount(), 2);
    EXPECT_EQ(opener->liveLines(), 1);
    const auto& dtr = line().dtrChanges();
    ASSERT_EQ(dtr.size(), 2u);
    EXPECT_FALSE(dtr[0].second);
    EXPECT_TRUE(dtr[1].second);
    EXPECT_EQ(dtr[0].first - t0, 10ms);
    EXPECT_EQ(dtr[1].first - dtr[0].first, 10ms);
}

TEST_F(PortFixture, VanishedDeviceEndsTheReadAndClosesThePort) {
    line().inject("part", clock.now() + 5ms);
    std::string reply;
    char buf[65];
    std::size_t len = 64;
    // The hang-up is noticed by the first empty request after the bytes.
    vantrel::SimulatedLine& l = line();
    // The pump hook is global. It hangs the line up once virtual time passes 100 ms, and it is
    // reset right after the read so that later tests do not inherit it.
    vantrel::SetPumpMessagesHook([&] {
        if (clock.now() > 100ms) l.hangUp();
    });
    // The owner hears of it once, with the port already closed.
    int told = 0;
    bool openWhenTold = true;
    port.SetLineGoneHandler([&] {
        ++told;
        openWhenTold = port.IsOpen();
    });
    const Duration t0 = clock.now();
    // Without the hang-up, q=6 would hold this read for seconds. The read still returns 0 with the
    // bytes it already had.
    EXPECT_EQ(port.Read(buf, len, 6), 0);
    vantrel::SetPumpMessagesHook(nullptr);
    EXPECT_EQ(std::string(buf, len), "part");
    EXPECT_LT(since(t0), 1s);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Write("v\r"), -1);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(openWhenTold);
}

// Records the longest virtual-time gap between pump calls made while the port waits in Read and in
// Wait.
TEST_F(PortFixture, WaitingPumpsMessagesInShortSlices) {
    Duration longest{0}, last = clock.now();
    vantrel::SetPumpMessagesHook([&] {
        longest = std::max(longest, clock.now() - last);
        last = clock.now();
    });
    std::string reply;
    port.Read(reply, 64, 3);
    port.Wait(50ms);
    vantrel::SetPumpMessagesHook(nullptr);
    EXPECT_LE(longest, CSerialPort::kPumpSlice);
}

// The expected string shows the command tapped as sent before the reply tapped as received.
TEST_F(PortFixture, TapSeesEveryByteWithItsTime) {
    std::string seen;
    port.SetTap([&](TapDirection d, std::string_view bytes, Duration) {
        seen += (d == TapDirection::Sent ? ">" : "<");
        seen += bytes;
    });
    line().inject("ok\r\n", clock.now() + 30ms);
    port.Write("v\r");
    std::string reply;
    port.Read(reply, 64, 0);
    EXPECT_EQ(seen, ">v\r<ok\r\n");
}

}  // namespace

namespace {

// The transmit side of a UART: written bytes leave one character time apart,
// and a purge or a close drops those still queued. `wire` is what reached the
// far end; `wireAtDtrLow`, when given, how much of it had when DTR dropped.
class TransmitQueueLine final : public vantrel::SerialLine {
public:
    TransmitQueueLine(vantrel::Clock& clock, std::string& wire,
                      std::vector<std::size_t>* wireAtDtrLow = nullptr)
        : clock_(clock), wire_(wire), wireAtDtrLow_(wireAtDtrLow) {}
    // Keeps the speed only for the character time in write; every speed is accepted.
    vantrel::ConfigureResult configure(int baud) override {
        baud_ = baud;
        return vantrel::ConfigureResult::Ok;
    }
    // Settles first, so the count recorded at a DTR drop covers exactly the bytes already due on
    // the wire.
    void setDtr(bool asserted) override {
        Settle();
        if (!asserted && wireAtDtrLow_) wireAtDtrLow_->push_back(wire_.size());
    }
    void purgeInput() override { Settle(); }
    // Drops every byte not yet due: the loss a port that purged too early would cause.
    void purge() override {
        Settle();
        queue_.clear();
    }
    // Queues each byte one character time after the previous queued byte, or after now when the
    // queue is empty. charTime is ten bits per character: at 300 bit/s it is 10,000,000 / 300 =
    // 33,333 µs.
    std::size_t write(const std::uint8_t* data, std::size_t len) override {
        Settle();
        Duration due = queue_.empty() ? clock_.now() : queue_.back().first;
        const Duration charTime = std::chrono::microseconds(10'000'000 / baud_);
        for (std::size_t i = 0; i < len; ++i) {
            due += charTime;
            queue_.emplace_back(due, static_cast<char>(data[i]));
        }
        return len;
    }
    // Settles first, so it counts only the bytes not yet due.
    std::size_t outputPending() const override {
        Settle();
        return queue_.size();
    }
    // Never delivers input; it only advances the clock by the timeout, so the port's wait loops
    // still make progress.
    std::size_t readSome(std::uint8_t*, std::size_t, Duration timeout) override {
        clock_.sleep(timeout);
        return 0;
    }
    bool hungUp() const override { return false; }
    int lastError() const override { return 0; }

private:
    // const with a mutable queue, so const outputPending can move due bytes onto the wire in
    // order.
    void Settle() const {
        while (!queue_.empty() && queue_.front().first <= clock_.now()) {
            wire_ += queue_.front().second;
            queue_.pop_front();
        }
    }
    vantrel::Clock& clock_;
    std::string& wire_;
    std::vector<std::size_t>* wireAtDtrLow_;
    int baud_ = 9600;
    mutable std::deque<std::pair<Duration, char>> queue_;
};

class TransmitQueueOpener final : public vantrel::LineOpener {
public:
    TransmitQueueOpener(vantrel::Clock& clock, std::string& wire,
                        std::vector<std::size_t>* wireAtDtrLow = nullptr)
        : clock_(clock), wire_(wire), wireAtDtrLow_(wireAtDtrLow) {}
    // Every line it opens appends to the same wire string, so bytes sent before and after a reopen
    // collect in one place.
    std::unique_ptr<vantrel::SerialLine> open(int, int&) override {
        return std::make_unique<TransmitQueueLine>(clock_, wire_, wireAtDtrLow_);
    }

private:
    vantrel::Clock& clock_;
    std::string& wire_;
    std::vector<std::size_t>* wireAtDtrLow_;
};

TEST(SerialPortWrite, BackToBackCommandsLeaveWholeAtEveryLineSpeed) {
    for (const int baud : {300, 1200, 9600}) {
        SCOPED_TRACE(baud);
        VirtualClock clock;
        std::string wire;
        CSerialPort port;
        port.SetClock(&clock);
        port.SetLineOpener(std::make_shared<TransmitQueueOpener>(clock, wire));
        port.SetPortNumber(1);
        port.SetBaudRate(baud);
        ASSERT_EQ(port.Open(), 0);
        // The window stays live while a write waits for its bytes to leave.
        Duration longest{0}, last = clock.now();
        vantrel::SetPumpMessagesHook([&] {
            longest = std::max(longest, clock.now() - last);
            last = clock.now();
        });
        EXPECT_EQ(port.Write("k=1.000000\r"), 0);
        const Duration t0 = clock.now();
        // t0 is taken after the first write returned. The lower bound is ten of that command's
        // eleven character times; at 300 bit/s, 10 × 33,333 µs ≈ 333 ms.
        EXPECT_EQ(port.Write("o=0.000000\r"), 0);
        // The second write's purge waits until the first's 11 characters are
        // on the wire.
        EXPECT_GE(clock.now() - t0, std::chrono::microseconds(10 * 10'000'000 / baud));
        // A purge, too, lets the second command leave before it empties the queue.
        EXPECT_EQ(port.Purge(), 0);
        vantrel::SetPumpMessagesHook(nullptr);
        // Both commands arrived whole, so neither the second write's purge nor the explicit Purge
        // dropped a queued byte.
        EXPECT_EQ(wire, "k=1.000000\ro=0.000000\r");
        EXPECT_LE(longest, CSerialPort::kPumpSlice);
    }
}

// A DTR pulse or a close right after a command (the last setting of a Send,
// a clear) waits until the command is on the wire, pumping as it waits.
TEST(SerialPortWrite, NeitherADtrPulseNorACloseCutsTheCommandBeforeIt) {
    struct Step {
        const char* what;
        void (*run)(CSerialPort&);
        bool openAfter;
        bool dtrDrops;
    };
    const Step steps[] = {
        {"pulse", [](CSerialPort& p) { p.PulseDtr(); }, true, true},
        {"close", [](CSerialPort& p) { p.Close(); }, false, false},
        {"reopen", [](CSerialPort& p) { p.Open(); }, true, true},
    };
    const std::string command = "R\r";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        VirtualClock clock;
        std::string wire;
        std::vector<std::size_t> wireAtDtrLow;
        CSerialPort port;
        port.SetClock(&clock);
        port.SetLineOpener(std::make_shared<TransmitQueueOpener>(clock, wire, &wireAtDtrLow));
        port.SetPortNumber(1);
        port.SetBaudRate(300);
        ASSERT_EQ(port.Open(), 0);
        // Open itself pulses DTR, so its drop is cleared here; only drops caused by the step under
        // test are checked.
        wireAtDtrLow.clear();
        Duration longest{0}, last = clock.now();
        vantrel::SetPumpMessagesHook([&] {
            longest = std::max(longest, clock.now() - last);
            last = clock.now();
        });
        ASSERT_EQ(port.Write(command), 0);
        step.run(port);
        vantrel::SetPumpMessagesHook(nullptr);
        // For "reopen", the new line writes to the same wire, so the command is still all that
        // arrived.
        EXPECT_EQ(wire, command);
        EXPECT_EQ(port.IsOpen(), step.openAfter);
        // DTR went low only once the whole command was out.
        EXPECT_EQ(wireAtDtrLow.empty(), !step.dtrDrops);
        // Every recorded DTR drop happened with all of "R\r", two bytes, already on the wire.
        for (const std::size_t sent : wireAtDtrLow) EXPECT_EQ(sent, command.size());
        EXPECT_LE(longest, CSerialPort::kPumpSlice);
    }
}

}  // namespace
