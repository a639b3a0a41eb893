/*
 * Supplies the default framer hooks, the shared key-line removal and the CR-line framer.
 * LineFramer::feed turns host octets into commands at each CR, and its fault helpers change a
 * reply in place, drawing on the caller's noise state.
 */
#include "sim/Framer.h"

namespace vantrel::sim {

std::string Framer::dropKey(std::string reply, std::string_view) const {
    return reply;
}

void Framer::spoilCheck(std::string&, bool) const {}

// An empty key returns the reply unchanged, since "\r\n" alone would match the first line break.
// Example: reply "\r\nu=5\r\nv=2\r\n" with key "u=" finds the key at 0 and the next CR LF at 5, so
// erasing 5 octets leaves "\r\nv=2\r\n".
std::string DropKeyLine(std::string reply, std::string_view key) {
    if (key.empty()) return reply;
    const std::string needle = "\r\n" + std::string(key);
    const std::size_t at = reply.find(needle);
    if (at == std::string::npos) return reply;
    const std::size_t end = reply.find("\r\n", at + 2);
    reply.erase(at, end == std::string::npos ? std::string::npos : end - at);
    return reply;
}

void LineFramer::feed(std::string_view bytes, Duration, std::vector<std::string>& frames) {
    for (char c : bytes) {
        if (c == '\n') continue;
        if (c == '\r') {
            // Swapping hands over the collected line and leaves pending_ empty for the next one; a
            // bare CR yields an empty frame.
            frames.emplace_back();
            frames.back().swap(pending_);
            continue;
        }
        // The wake byte is dropped only where a command would start; inside a command it is kept
        // as data.
        if (pending_.empty() && wakeByte_ && c == *wakeByte_) continue;
        pending_.push_back(c);
        // A line past kMaxLine starts over, so the CR that finally comes ends only the tail, not
        // the runaway line.
        if (pending_.size() > kMaxLine) pending_.clear();
    }
}

std::string LineFramer::refusal(const std::string&) const {
    return std::string(kRefusal);
}

std::string LineFramer::dropKey(std::string reply, std::string_view key) const {
    return DropKeyLine(std::move(reply), key);
}

void LineFramer::garble(std::string& reply, std::uint32_t& noise) const {
    for (char& r : reply) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // The replacement comes from the same state, so a run with a fixed starting state garbles
        // the same octets each time.
        if (noise % 7 == 0) r = static_cast<char>(noise >> 8);
    }
}

void LineFramer::truncate(std::string& reply) const {
    // Rounds down, so a one-octet reply becomes empty.
    reply.resize(reply.size() / 2);
}

}  // namespace vantrel::sim
