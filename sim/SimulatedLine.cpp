#include "sim/SimulatedLine.h"

#include <algorithm>

namespace vantrel {

SimulatedLine::SimulatedLine(Clock& clock, std::shared_ptr<sim::Instrument> instrument,
                             bool emulateTiming)
    : clock_(clock), instrument_(std::move(instrument)), emulateTiming_(emulateTiming) {}

SimulatedLine::~SimulatedLine() {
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
    baud_ = baud;
    if (instrument_) instrument_->lineConfigured(baud);
    return ConfigureResult::Ok;
}

void SimulatedLine::setDtr(bool asserted) {
    dtrChanges_.emplace_back(clock_.now(), asserted);
    if (instrument_) instrument_->dtrChanged(asserted, clock_.now());
}

void SimulatedLine::purge() {
    lostOutput_ += outputPending();
    incoming_.dropDue(clock_.now());
}

std::size_t SimulatedLine::outputPending() const {
    const Duration left = commandArrival_ - clock_.now();
    const Duration perByte = charTime();
    if (left.count() <= 0 || perByte.count() <= 0) return 0;
    return static_cast<std::size_t>((left + perByte - Duration{1}) / perByte);
}

std::size_t SimulatedLine::write(const std::uint8_t* data, std::size_t len) {
    if (hungUp_) return 0;
    commandArrival_ = clock_.now() + charTime() * static_cast<long>(len);
    if (instrument_)
        instrument_->receive(std::string_view(reinterpret_cast<const char*>(data), len),
                             commandArrival_, *this);
    return len;
}

void SimulatedLine::send(std::string_view bytes, Duration delay) {
    incoming_.push(bytes, commandArrival_ + delay, charTime());
}

void SimulatedLine::inject(std::string_view bytes, Duration at) {
    incoming_.inject(bytes, at, charTime());
}

std::size_t SimulatedLine::readSome(std::uint8_t* buf, std::size_t max, Duration timeout) {
    if (hungUp_ || max == 0) return 0;
    const Duration now = clock_.now();
    if (incoming_.empty() || incoming_.nextDue() > now + timeout) {
        clock_.sleep(timeout);
        return 0;
    }
    if (incoming_.nextDue() > now) clock_.sleep(incoming_.nextDue() - now);
    const std::string arrived = incoming_.takeDue(clock_.now(), max);
    std::copy(arrived.begin(), arrived.end(), buf);
    return arrived.size();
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
