// On a pseudo-terminal (a simulator, a network serial bridge) written bytes
// reach the far end a moment after write() has returned, and the line cannot
// tell how many are still on their way: a flush of the transmit side in that
// moment drops them. Whatever follows a write (the next write, a purge, a
// DTR pulse, a close) must leave them be. On virtual time, with a simulated
// line that hands bytes over late and drops them when flushed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "serial/CSerialPort.h"
#include "sim/SimulatedLine.h"

using namespace std::chrono_literals;
using vantrel::Duration;

namespace {

// Keeps every byte that reaches it.
class Listener : public vantrel::sim::Instrument {
public:
    std::string heard;
    void receive(std::string_view bytes, Duration, vantrel::sim::ReplySink&) override {
        heard.append(bytes);
    }
};

struct PtyLikePort {
    vantrel::VirtualClock clock;
    std::shared_ptr<Listener> far = std::make_shared<Listener>();
    std::shared_ptr<vantrel::SimulatedLineOpener> opener =
        std::make_shared<vantrel::SimulatedLineOpener>(clock, far);
    CSerialPort port;

    explicit PtyLikePort(Duration handOver) {
        opener->setHandOver(handOver);
        port.SetClock(&clock);
        port.SetLineOpener(opener);
        port.SetPortNumber(1);
        port.SetBaudRate(9600);
    }
    vantrel::SimulatedLine& line() { return *opener->lastLine(); }
    // Lets whatever is still on its way arrive.
    void settle() {
        std::string reply;
        port.Read(reply, 16, 0);
    }
};

// Bytes in writes of `sizes`, cycled, with a payload that shows order.
std::string WriteInPieces(CSerialPort& port, std::initializer_list<std::size_t> sizes,
                          std::size_t total) {
    std::string sent;
    for (std::size_t i = 0; sent.size() < total; ++i) {
        const std::size_t size = *(sizes.begin() + i % sizes.size());
        std::string piece;
        for (std::size_t k = 0; k < size; ++k)
            piece += static_cast<char>('!' + (sent.size() + k) % 90);
        std::size_t length = piece.size();
        EXPECT_EQ(port.Write(piece.data(), length), 0);
        EXPECT_EQ(length, piece.size());
        sent += piece;
    }
    return sent;
}

TEST(HandedOverBytes, BackToBackWritesArriveWholeAndInOrder) {
    struct Case {
        const char* what;
        std::initializer_list<std::size_t> sizes;
    } cases[] = {
        {"one byte each", {1}},
        {"short writes", {2, 3, 5}},
        {"mixed", {1, 1, 4, 1, 7, 2}},
    };
    for (const Duration handOver : {Duration{1us}, Duration{200us}, Duration{20ms}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", hand-over " + std::to_string(handOver.count()) +
                         " us");
            PtyLikePort rig(handOver);
            ASSERT_EQ(rig.port.Open(), 0);
            const std::string sent = WriteInPieces(rig.port, c.sizes, 2000);
            rig.settle();
            EXPECT_EQ(rig.far->heard.size(), sent.size());
            EXPECT_TRUE(rig.far->heard == sent) << "bytes out of order or changed";
            EXPECT_EQ(rig.line().lostOutput(), 0u);
        }
    }
}

TEST(HandedOverBytes, NothingThatFollowsACommandCutsIt) {
    struct Step {
        const char* what;
        std::function<void(PtyLikePort&)> run;
        std::string after;  // what the step itself sends
    };
    const Step steps[] = {
        {"purge", [](PtyLikePort& r) { r.port.Purge(); }, ""},
        {"pulse", [](PtyLikePort& r) { r.port.PulseDtr(); }, ""},
        {"close", [](PtyLikePort& r) { r.port.Close(); }, ""},
        {"reopen", [](PtyLikePort& r) { r.port.Open(); }, ""},
        {"next command", [](PtyLikePort& r) { r.port.Write("v\r"); }, "v\r"},
    };
    const std::string command = "R\r";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        PtyLikePort rig(50ms);
        ASSERT_EQ(rig.port.Open(), 0);
        ASSERT_EQ(rig.port.Write(command), 0);
        step.run(rig);
        if (rig.port.IsOpen()) rig.settle();
        rig.port.Close();
        EXPECT_EQ(rig.far->heard, command + step.after);
    }
}

}  // namespace
