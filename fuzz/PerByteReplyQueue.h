/*
 * Keeps one due time for each byte in a deque, never more than limit bytes, and quietly drops
 * whatever would pass that limit. push lays bytes one char time apart after the later of start and
 * the last queued byte, so successive pushes never overlap; inject places bytes from a given time
 * and re-sorts the whole queue. Reading goes front to back: due copies the bytes whose time has
 * come, pop removes a count, takeDue does both together, and dropDue discards everything already
 * due.
 */
#pragma once
// The timed reply queue in its plainest form, a time kept for every byte:
// the measure that the simulated line's queue (which keeps whole runs of
// bytes) is checked against.
#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace fuzzrig {

class PerByteReplyQueue {
public:
    explicit PerByteReplyQueue(std::size_t limit) : limit_(limit) {}

    void push(std::string_view bytes, vantrel::Duration start, vantrel::Duration charTime) {
        vantrel::Duration due = start;
        // Starting from the last byte's due time keeps pushed bytes in time order: with charTime
        // 1ms, pushing "ab" at 0 gives 1ms and 2ms, and then pushing "c" at 0 gives 3ms.
        if (!bytes_.empty()) due = std::max(due, bytes_.back().due);
        for (char c : bytes) {
            if (bytes_.size() >= limit_) break;
            due += charTime;
            bytes_.push_back({due, c});
        }
    }
    void inject(std::string_view bytes, vantrel::Duration at, vantrel::Duration charTime) {
        for (char c : bytes) {
            if (bytes_.size() >= limit_) break;
            bytes_.push_back({at, c});
            at += charTime;
        }
        // The stable sort keeps injected and queued bytes with equal due times in the order they
        // were added.
        std::stable_sort(bytes_.begin(), bytes_.end(),
                         [](const TimedByte& a, const TimedByte& b) { return a.due < b.due; });
    }
    bool empty() const { return bytes_.empty(); }
    std::size_t size() const { return bytes_.size(); }
    // Reads the front, so call it only when the queue is not empty.
    vantrel::Duration nextDue() const { return bytes_.front().due; }
    std::string due(vantrel::Duration now, std::size_t max) const {
        std::string out;
        for (const auto& b : bytes_) {
            // Stopping at the first byte not yet due is enough because the queue is kept sorted by
            // due time.
            if (out.size() >= max || b.due > now) break;
            out += b.byte;
        }
        return out;
    }
    void pop(std::size_t count) {
        bytes_.erase(bytes_.begin(),
                     bytes_.begin() + static_cast<long>(std::min(count, bytes_.size())));
    }
    std::string takeDue(vantrel::Duration now, std::size_t max) {
        std::string out = due(now, max);
        pop(out.size());
        return out;
    }
    void dropDue(vantrel::Duration now) {
        while (!bytes_.empty() && bytes_.front().due <= now) bytes_.pop_front();
    }

private:
    struct TimedByte {
        vantrel::Duration due;
        char byte;
    };
    std::deque<TimedByte> bytes_;
    std::size_t limit_;
};

}  // namespace fuzzrig
