#pragma once
// A serial line whose far end is a simulated instrument, timed by a Clock.
// On a VirtualClock a read that finds nothing advances time instead of
// waiting, so long quiet reads cost nothing in tests.
//
// Written bytes are in flight until they reach the instrument: for their
// transmission time when the bit rate is emulated, and for the hand-over
// time of a pseudo-terminal-like line. A purge drops what is still in
// flight, as the real transmit side would; a close delivers it.
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/SerialLine.h"
#include "sim/Instrument.h"
#include "sim/TimedReplyQueue.h"

namespace vantrel {

class SimulatedLine final : public SerialLine, private sim::ReplySink {
public:
    // With `emulateTiming` every byte takes 10 bit times at the configured
    // speed in both directions (start, 8 data, stop).
    SimulatedLine(Clock& clock, std::shared_ptr<sim::Instrument> instrument,
                  bool emulateTiming = false);

    ConfigureResult configure(int baud) override;
    void setDtr(bool asserted) override;
    void purgeInput() override;
    void purge() override;
    std::size_t outputPending() const override;
    std::size_t write(const std::uint8_t* data, std::size_t len) override;
    std::size_t readSome(std::uint8_t* buf, std::size_t max, Duration timeout) override;
    bool hungUp() const override { return hungUp_; }
    int lastError() const override { return 0; }

    ~SimulatedLine() override;
    // Counts this line among the live ones until it is destroyed.
    void trackLifetime(std::shared_ptr<int> live);

    // Test hooks.
    void hangUp() { hungUp_ = true; }
    // Behaves like a pseudo-terminal: written bytes reach the instrument `d`
    // after the write (the kernel's deferred hand-over), the line reports
    // none of them as pending, and a purge of the transmit side in that time
    // drops them.
    void setHandOver(Duration d) { handOver_ = d; }
    // Queue bytes from the far end at an absolute time, bypassing the instrument.
    void inject(std::string_view bytes, Duration at);
    const std::vector<std::pair<Duration, bool>>& dtrChanges() const { return dtrChanges_; }
    int baud() const { return baud_; }
    // Written bytes a purge dropped before they reached the instrument.
    std::size_t lostOutput() const { return lostOutput_; }
    Duration charTime() const;

private:
    // One write on its way: its bytes leave `perByte` apart from `start`
    // and reach the far end `handOver` after the last has left.
    struct Outgoing {
        std::string bytes;
        Duration start;
        Duration perByte;
        Duration handOver;
        Duration leftAt(std::size_t i) const { return start + perByte * static_cast<long>(i + 1); }
        Duration arrival() const { return leftAt(bytes.size() - 1) + handOver; }
        // How many of the bytes have left by `now`.
        std::size_t leftBy(Duration now) const;
    };

    void send(std::string_view bytes, Duration delay) override;
    // Hands the instrument every write that has reached it by `now`.
    void deliverArrived(Duration now);
    void deliver(std::string_view bytes, Duration at);
    // The transmit side's purge: what has left reaches the instrument, the
    // rest is lost.
    void dropOutgoing(Duration now);

    Clock& clock_;
    std::shared_ptr<sim::Instrument> instrument_;
    bool emulateTiming_;
    int baud_ = 9600;
    bool hungUp_ = false;
    Duration commandArrival_{0};   // when the last write reached the instrument
    Duration transmitterFree_{0};  // when the last written byte has left
    Duration handOver_{0};
    std::deque<Outgoing> outgoing_;
    std::size_t lostOutput_ = 0;
    sim::TimedReplyQueue incoming_;
    std::vector<std::pair<Duration, bool>> dtrChanges_;
    std::shared_ptr<int> live_;
};

// Opens every port number onto one simulated instrument (demo mode, tests).
class SimulatedLineOpener final : public LineOpener {
public:
    SimulatedLineOpener(Clock& clock, std::shared_ptr<sim::Instrument> instrument,
                        bool emulateTiming = false)
        : clock_(clock), instrument_(std::move(instrument)), emulateTiming_(emulateTiming) {}
    std::unique_ptr<SerialLine> open(int portNumber, int& err) override;
    void setInstrument(std::shared_ptr<sim::Instrument> instrument) {
        instrument_ = std::move(instrument);
    }
    // The line handed out by the last open (for tests that inspect it).
    SimulatedLine* lastLine() const { return lastLine_; }
    // Every line opened from now on behaves like a pseudo-terminal (see
    // SimulatedLine::setHandOver).
    void setHandOver(Duration d) { handOver_ = d; }
    int openCount() const { return openCount_; }
    // Lines handed out and not yet destroyed.
    int liveLines() const { return *live_; }

private:
    Clock& clock_;
    std::shared_ptr<sim::Instrument> instrument_;
    bool emulateTiming_;
    Duration handOver_{0};
    SimulatedLine* lastLine_ = nullptr;
    int openCount_ = 0;
    std::shared_ptr<int> live_ = std::make_shared<int>(0);
};

}  // namespace vantrel
