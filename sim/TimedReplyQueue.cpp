#include "sim/TimedReplyQueue.h"

#include <algorithm>

namespace vantrel::sim {

void TimedReplyQueue::push(std::string_view bytes, Duration start, Duration charTime) {
    Duration due = start;
    if (!bytes_.empty()) due = std::max(due, bytes_.back().due);
    for (char c : bytes) {
        if (bytes_.size() >= limit_) break;
        due += charTime;
        bytes_.push_back({due, c});
    }
}

void TimedReplyQueue::inject(std::string_view bytes, Duration at, Duration charTime) {
    for (char c : bytes) {
        if (bytes_.size() >= limit_) break;
        bytes_.push_back({at, c});
        at += charTime;
    }
    std::stable_sort(bytes_.begin(), bytes_.end(),
                     [](const TimedByte& a, const TimedByte& b) { return a.due < b.due; });
}

std::string TimedReplyQueue::due(Duration now, std::size_t max) const {
    std::string out;
    for (const auto& b : bytes_) {
        if (out.size() >= max || b.due > now) break;
        out += b.byte;
    }
    return out;
}

void TimedReplyQueue::pop(std::size_t count) {
    bytes_.erase(bytes_.begin(),
                 bytes_.begin() + static_cast<long>(std::min(count, bytes_.size())));
}

std::string TimedReplyQueue::takeDue(Duration now, std::size_t max) {
    std::string out = due(now, max);
    pop(out.size());
    return out;
}

void TimedReplyQueue::dropDue(Duration now) {
    while (!bytes_.empty() && bytes_.front().due <= now) bytes_.pop_front();
}

}  // namespace vantrel::sim
