// A purge throws away what the port has not yet sent; at 300 bit/s a byte
// takes 33 ms, so the port waits for the wire to empty before it purges.
#include <gtest/gtest.h>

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

struct SlowLine : ::testing::Test {
    vantrel::VirtualClock clock;
    std::shared_ptr<Listener> far = std::make_shared<Listener>();
    std::shared_ptr<vantrel::SimulatedLineOpener> opener =
        std::make_shared<vantrel::SimulatedLineOpener>(clock, far, true);
    CSerialPort port;

    void SetUp() override {
        port.SetClock(&clock);
        port.SetLineOpener(opener);
        port.SetPortNumber(1);
        port.SetBaudRate(300);
        ASSERT_EQ(port.Open(), 0);
    }
    vantrel::SimulatedLine& line() { return *opener->lastLine(); }
};

TEST_F(SlowLine, APurgeOrAWriteRightAfterAWriteWaitsUntilItIsOnTheWire) {
    struct Step {
        const char* what;
        void (*next)(CSerialPort&);
    };
    const Step steps[] = {
        {"purge", [](CSerialPort& p) { p.Purge(); }},
        {"write", [](CSerialPort& p) { p.Write("x"); }},
    };
    for (const Step& step : steps) {
        const Duration start = clock.now();
        port.Write("$~\r\n");
        EXPECT_EQ(line().outputPending(), 4u) << step.what;
        step.next(port);
        EXPECT_EQ(line().lostOutput(), 0u) << step.what;
        // Four characters of ten bits at 300 bit/s.
        EXPECT_GE(clock.now() - start, 133ms) << step.what;
        EXPECT_LT(clock.now() - start, 150ms) << step.what;
        clock.sleep(1s);
    }
}

TEST_F(SlowLine, PacedCharactersNeedNoExtraWait) {
    const Duration start = clock.now();
    for (char c : std::string("$r\r\n")) {
        std::size_t one = 1;
        port.Write(&c, one);
        port.Wait(50ms);
    }
    EXPECT_EQ(clock.now() - start, 200ms);
    EXPECT_EQ(line().lostOutput(), 0u);
}

}  // namespace
