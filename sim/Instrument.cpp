/*
 * Carries a request from host octets to a reply. The framer cuts whole requests out of the octets,
 * handleFrame answers each one, and the fault knobs then change the answer in a fixed order before
 * the sink gets it.
 */
#include "sim/Instrument.h"

#include <vector>

namespace vantrel::sim {

namespace {

// Every octet replaced with one of the instrument's pseudo-random sequence.
void Noise(std::string& reply, std::uint32_t& state) {
    // Shares garbleState_ with garble, so with both knobs on, the two draw from one sequence.
    for (char& octet : reply) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        octet = static_cast<char>(state >> 11);
    }
}

}  // namespace

Instrument::Instrument(std::unique_ptr<Framer> framer) : framer_(std::move(framer)) {}

bool Instrument::HearsLineSpeed() const {
    // Zero on either side means no speed check.
    return faults.expectedBaud == 0 || lineBaud_ == 0 || lineBaud_ == faults.expectedBaud;
}

void Instrument::receive(std::string_view bytes, Duration now, ReplySink& out) {
    std::vector<std::string> frames;
    framer_->feed(bytes, now, frames);
    for (const std::string& frame : frames) {
        // At a wrong speed the frame is still consumed by the framer but gets no answer.
        if (!HearsLineSpeed()) continue;
        std::string reply = handleFrame(frame, now);
        // Faults apply only to a request the instrument would answer; refuse never answers one it
        // would ignore.
        if (faults.silent || reply.empty()) continue;
        if (faults.refuse) reply = framer_->refusal(frame);
        reply = framer_->dropKey(std::move(reply), faults.dropKey);
        if (faults.badCheck || faults.badHeaderCheck) spoilCheck(reply, faults.badHeaderCheck);
        if (faults.garble) framer_->garble(reply, garbleState_);
        if (faults.truncate) framer_->truncate(reply);
        if (faults.noise) Noise(reply, garbleState_);
        // Truncation or noise may leave nothing, and then nothing is sent.
        if (!reply.empty()) out.send(reply, faults.responseDelay);
    }
}

}  // namespace vantrel::sim
