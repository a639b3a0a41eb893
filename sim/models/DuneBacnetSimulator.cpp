#include "sim/models/DuneBacnetSimulator.h"

#include "sim/MsTpFramer.h"

namespace vantrel::sim {
namespace {

constexpr char kPreambleFirst = '\x55';
constexpr char kPreambleSecond = '\xFF';

// The length of the frame whose first octets are `frame`; 0 while the
// header is not in yet.
std::size_t FrameLength(const std::string& frame) {
    if (frame.size() < MsTpFramer::kHeaderLength) return 0;
    const std::size_t data =
        std::size_t{static_cast<std::uint8_t>(frame[5])} << 8 | static_cast<std::uint8_t>(frame[6]);
    if (data > MsTpFramer::kMaxData) return MsTpFramer::kHeaderLength;
    return MsTpFramer::kHeaderLength + (data ? data + 2 : 0);
}

}  // namespace

DuneBacnetSimulator::DuneBacnetSimulator() : DuneSimulator(DuneVariant::Bacnet) {}

// The line speed is the service port's to check: a request in the wrong
// speed arrives as noise there and never reaches this point whole.
void DuneBacnetSimulator::ToNetwork(std::string_view bytes, Duration now, ReplySink& out) {
    network.faults = faults;
    network.faults.expectedBaud = 0;
    network.meter = meter;
    network.receive(bytes, now, out);
}

void DuneBacnetSimulator::receive(std::string_view bytes, Duration now, ReplySink& out) {
    std::string service;
    auto flushService = [&] {
        if (!service.empty()) DuneSimulator::receive(service, now, out);
        service.clear();
    };
    // A frame the host abandoned is dropped, as the network port's own
    // receiver would after its frame abort time.
    if (route_ != Route::Service && now - lastArrival_ > MsTpFramer::kFrameAbort) {
        if (route_ == Route::MaybeNetwork) service += kPreambleFirst;
        frame_.clear();
        route_ = Route::Service;
    }
    lastArrival_ = now;
    for (const char c : bytes) {
        if (route_ == Route::Network) {
            frame_ += c;
            const std::size_t length = FrameLength(frame_);
            if (length != 0 && frame_.size() >= length) {
                ToNetwork(frame_, now, out);
                frame_.clear();
                route_ = Route::Service;
                atCommandStart_ = true;
            }
            continue;
        }
        if (route_ == Route::MaybeNetwork) {
            if (c == kPreambleSecond) {
                flushService();
                frame_.assign({kPreambleFirst, kPreambleSecond});
                route_ = Route::Network;
                continue;
            }
            service += kPreambleFirst;
            route_ = Route::Service;
            atCommandStart_ = false;
        }
        if (atCommandStart_ && c == kPreambleFirst) {
            route_ = Route::MaybeNetwork;
            continue;
        }
        // A pad or wake octet between frames: no service command holds one.
        if (atCommandStart_ && c == kPreambleSecond) continue;
        service += c;
        atCommandStart_ = c == '\r';
    }
    flushService();
}

}  // namespace vantrel::sim
