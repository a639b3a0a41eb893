#include "sim/BinaryFramer.h"

#include <algorithm>

namespace vantrel::sim {

void BinaryFramer::feed(std::string_view bytes, Duration now, std::vector<std::string>& frames) {
    if (silenceGap_ > Duration{0} && !pending_.empty() && now - lastArrival_ > silenceGap_)
        pending_.clear();
    lastArrival_ = now;
    pending_.append(bytes);
    // Frames and skipped octets are dropped from the front once, at the end:
    // erasing each one as it went made a burst of noise, skipped an octet at
    // a time, cost the square of its length.
    std::size_t taken = 0;
    while (taken < pending_.size()) {
        const std::string_view rest = std::string_view(pending_).substr(taken);
        const Scan found = scan(rest);
        if (found.kind == Scan::NeedMore) break;
        const std::size_t length = std::clamp<std::size_t>(found.length, 1, rest.size());
        if (found.kind == Scan::Frame) frames.emplace_back(rest.substr(0, length));
        taken += length;
    }
    pending_.erase(0, taken);
    if (pending_.size() > kMaxPending) pending_.clear();
}

std::string BinaryFramer::refusal(const std::string& request) const {
    return refusal_ ? refusal_(request) : std::string();
}

void BinaryFramer::garble(std::string& reply, std::uint32_t& noise) const {
    if (reply.empty()) return;
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    // Never zero, so the octet always changes.
    reply.back() = static_cast<char>(reply.back() ^ static_cast<char>(1u | (noise >> 8)));
}

void BinaryFramer::spoilCheck(std::string& reply, bool) const {
    if (!reply.empty()) reply.back() = static_cast<char>(reply.back() ^ 0x5A);
}

void BinaryFramer::truncate(std::string& reply) const {
    if (!reply.empty()) reply.pop_back();
}

}  // namespace vantrel::sim
