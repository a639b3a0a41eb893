/*
 * Stands in for a serial line. Writes go to a simulated instrument, whose replies are queued as
 * bytes, each due at a time on the shared Clock. readSome() sleeps on that clock until bytes are
 * due. When timing is emulated, bytes are spaced by the configured baud; otherwise every byte of a
 * reply is due at once.
 */
#include "platform/SimulatedLine.h"

#include <algorithm>
#include <cerrno>

namespace vantrel {

SimulatedLine::SimulatedLine(Clock& clock, std::shared_ptr<sim::Instrument> instrument,
                             bool emulateTiming)
    : clock_(clock), instrument_(std::move(instrument)), emulateTiming_(emulateTiming) {}

SimulatedLine::~SimulatedLine() {
    // Lines opened through SimulatedLineOpener share this counter, which counts the lines still
    // alive.
    if (live_) --*live_;
}

void SimulatedLine::trackLifetime(std::shared_ptr<int> live) {
    live_ = std::move(live);
    ++*live_;
}

Duration SimulatedLine::charTime() const {
    if (!emulateTiming_ || baud_ <= 0) return Duration{0};
    // At 9600 baud each byte takes 10'000'000 / 9600 = 1041 Duration units (integer division).
    return Duration{10'000'000 / baud_};
}

ConfigureResult SimulatedLine::configure(int baud) {
    // A rate of zero or less is refused and the previous rate stays.
    if (baud <= 0) return ConfigureResult::SettingsRefused;
    baud_ = baud;
    if (instrument_) instrument_->lineConfigured(baud);
    return ConfigureResult::Ok;
}

void SimulatedLine::setDtr(bool asserted) {
    dtrChanges_.emplace_back(clock_.now(), asserted);
    if (instrument_) instrument_->dtrChanged(asserted, clock_.now());
}

void SimulatedLine::purge() {
    const Duration now = clock_.now();
    while (!incoming_.empty() && incoming_.front().due <= now) incoming_.pop_front();
}

std::size_t SimulatedLine::write(const std::uint8_t* data, std::size_t len) {
    if (hungUp_) return 0;
    // The instrument sees the command as arrived once all its bytes would have crossed the line,
    // and send() schedules replies from that moment.
    commandArrival_ = clock_.now() + charTime() * static_cast<long>(len);
    if (instrument_)
        instrument_->receive(std::string_view(reinterpret_cast<const char*>(data), len),
                             commandArrival_, *this);
    return len;
}

void SimulatedLine::send(std::string_view bytes, Duration delay) {
    Duration due = commandArrival_ + delay;
    // A reply never starts before the last byte already queued, so the queue stays ordered by due
    // time.
    if (!incoming_.empty()) due = std::max(due, incoming_.back().due);
    for (char c : bytes) {
        due += charTime();
        incoming_.push_back({due, static_cast<std::uint8_t>(c)});
    }
}

void SimulatedLine::inject(std::string_view bytes, Duration at) {
    for (char c : bytes) {
        incoming_.push_back({at, static_cast<std::uint8_t>(c)});
        at += charTime();
    }
    // The stable sort keeps bytes with equal due times in the order they were queued.
    std::stable_sort(incoming_.begin(), incoming_.end(),
                     [](const TimedByte& a, const TimedByte& b) { return a.due < b.due; });
}

std::size_t SimulatedLine::readSome(std::uint8_t* buf, std::size_t max, Duration timeout) {
    if (hungUp_ || max == 0) return 0;
    const Duration now = clock_.now();
    // When nothing is due within the timeout, the call waits the whole timeout and returns 0.
    if (incoming_.empty() || incoming_.front().due > now + timeout) {
        clock_.sleep(timeout);
        return 0;
    }
    if (incoming_.front().due > now) clock_.sleep(incoming_.front().due - now);
    const Duration arrived = clock_.now();
    std::size_t n = 0;
    // Returns every byte due by now, up to max.
    while (n < max && !incoming_.empty() && incoming_.front().due <= arrived) {
        buf[n++] = incoming_.front().byte;
        incoming_.pop_front();
    }
    return n;
}

std::unique_ptr<SerialLine> SimulatedLineOpener::open(int /*portNumber*/, int& err) {
    err = 0;
    auto line = std::make_unique<SimulatedLine>(clock_, instrument_, emulateTiming_);
    line->trackLifetime(live_);
    lastLine_ = line.get();
    ++openCount_;
    return line;
}

}  // namespace vantrel
