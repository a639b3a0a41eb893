#include "sim/SimulatedLine.h"

#include <algorithm>

namespace vantrel {

SimulatedLine::SimulatedLine(Clock& clock, std::shared_ptr<sim::Instrument> instrument,
                             bool emulateTiming)
    : clock_(clock), instrument_(std::move(instrument)), emulateTiming_(emulateTiming) {}

// A close never cuts what was written: a tty's close waits for its output
// to leave, and a pseudo-terminal's peer holds the bytes already.
SimulatedLine::~SimulatedLine() {
    for (const Outgoing& w : outgoing_) deliver(w.bytes, w.arrival());
    if (live_) --*live_;
}

void SimulatedLine::trackLifetime(std::shared_ptr<int> live) {
    live_ = std::move(live);
    ++*live_;
}

Duration SimulatedLine::charTime() const {
    if (!emulateTiming_ || baud_ <= 0) return Duration{0};
    return Duration{10'000'000 / baud_};
}

ConfigureResult SimulatedLine::configure(int baud) {
    if (baud <= 0) return ConfigureResult::SettingsRefused;
    deliverArrived(clock_.now());
    baud_ = baud;
    if (instrument_) instrument_->lineConfigured(baud);
    return ConfigureResult::Ok;
}

void SimulatedLine::setDtr(bool asserted) {
    deliverArrived(clock_.now());
    dtrChanges_.emplace_back(clock_.now(), asserted);
    if (instrument_) instrument_->dtrChanged(asserted, clock_.now());
}

void SimulatedLine::purgeInput() {
    const Duration now = clock_.now();
    deliverArrived(now);
    incoming_.dropDue(now);
}

void SimulatedLine::purge() {
    const Duration now = clock_.now();
    deliverArrived(now);
    dropOutgoing(now);
    incoming_.dropDue(now);
}

// Byte i leaves at start + perByte * (i + 1): counted, not walked, so a
// long write costs no more than a short one.
std::size_t SimulatedLine::Outgoing::leftBy(Duration now) const {
    if (now < start) return 0;
    if (perByte.count() == 0) return bytes.size();
    return std::min(bytes.size(), static_cast<std::size_t>((now - start) / perByte));
}

void SimulatedLine::dropOutgoing(Duration now) {
    for (const Outgoing& w : outgoing_) {
        // Bytes of a pseudo-terminal have not left until they are handed over.
        const std::size_t left = w.handOver.count() == 0 ? w.leftBy(now) : 0;
        if (left > 0) deliver(std::string_view(w.bytes).substr(0, left), w.leftAt(left - 1));
        lostOutput_ += w.bytes.size() - left;
    }
    outgoing_.clear();
    transmitterFree_ = std::min(transmitterFree_, now);
}

// A pseudo-terminal cannot tell how much of what it was given its peer has
// taken; a UART counts the bytes not yet on the wire.
std::size_t SimulatedLine::outputPending() const {
    const Duration now = clock_.now();
    std::size_t pending = 0;
    for (const Outgoing& w : outgoing_) {
        if (w.handOver.count() > 0) return 0;
        pending += w.bytes.size() - w.leftBy(now);
    }
    return pending;
}

std::size_t SimulatedLine::write(const std::uint8_t* data, std::size_t len) {
    if (hungUp_) return 0;
    if (len == 0) return 0;
    const Duration now = clock_.now();
    deliverArrived(now);
    const std::string_view bytes(reinterpret_cast<const char*>(data), len);
    const Duration start = std::max(now, transmitterFree_);
    const Duration perByte = charTime();
    transmitterFree_ = start + perByte * static_cast<long>(len);  // when the last byte has left
    const Duration arrival = transmitterFree_ + handOver_;
    // Bytes that are there already are handed over without being kept.
    if (outgoing_.empty() && arrival <= now) {
        deliver(bytes, arrival);
    } else {
        outgoing_.push_back(Outgoing{std::string(bytes), start, perByte, handOver_});
    }
    return len;
}

void SimulatedLine::deliverArrived(Duration now) {
    while (!outgoing_.empty() && outgoing_.front().arrival() <= now) {
        const Outgoing w = std::move(outgoing_.front());
        outgoing_.pop_front();
        deliver(w.bytes, w.arrival());
    }
}

void SimulatedLine::deliver(std::string_view bytes, Duration at) {
    commandArrival_ = at;
    if (instrument_) instrument_->receive(bytes, at, *this);
}

void SimulatedLine::send(std::string_view bytes, Duration delay) {
    incoming_.push(bytes, commandArrival_ + delay, charTime());
}

void SimulatedLine::inject(std::string_view bytes, Duration at) {
    incoming_.inject(bytes, at, charTime());
}

std::size_t SimulatedLine::readSome(std::uint8_t* buf, std::size_t max, Duration timeout) {
    if (hungUp_ || max == 0) return 0;
    const Duration deadline = clock_.now() + timeout;
    for (;;) {
        deliverArrived(clock_.now());
        const Duration now = clock_.now();
        if (!incoming_.empty() && incoming_.nextDue() <= now) break;
        if (now >= deadline) return 0;
        // Wake for the next reply byte or the next write reaching the
        // instrument (which may answer it), whichever is first.
        Duration wake = deadline;
        if (!incoming_.empty()) wake = std::min(wake, incoming_.nextDue());
        if (!outgoing_.empty()) wake = std::min(wake, outgoing_.front().arrival());
        clock_.sleep(wake - now);
    }
    return incoming_.takeDue(clock_.now(), reinterpret_cast<char*>(buf), max);
}

std::unique_ptr<SerialLine> SimulatedLineOpener::open(int /*portNumber*/, int& err) {
    err = 0;
    auto line = std::make_unique<SimulatedLine>(clock_, instrument_, emulateTiming_);
    line->setHandOver(handOver_);
    line->trackLifetime(live_);
    lastLine_ = line.get();
    ++openCount_;
    return line;
}

}  // namespace vantrel
