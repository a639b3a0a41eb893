#pragma once
// Reply bytes on their way from a simulated instrument to the host, each due
// at its own time: one character time after the one before when the line
// emulates its bit rate, all at once when it does not. The in-process
// simulated line and the pty server both deliver through one of these.
#include <cstddef>
#include <deque>
#include <limits>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace vantrel::sim {

class TimedReplyQueue {
public:
    // `limit`: bytes beyond it are dropped (a host that never reads must not
    // make the queue grow without bound).
    explicit TimedReplyQueue(std::size_t limit = std::numeric_limits<std::size_t>::max())
        : limit_(limit) {}

    // Queues a reply that starts no earlier than `start` and not before the
    // bytes already queued have gone; each byte takes `charTime`.
    void push(std::string_view bytes, Duration start, Duration charTime);
    // Queues bytes from outside the instrument, the first due at `at`, in
    // time order with what is already queued.
    void inject(std::string_view bytes, Duration at, Duration charTime);

    bool empty() const { return bytes_.empty(); }
    std::size_t size() const { return bytes_.size(); }
    // When the first queued byte is due; only when not empty.
    Duration nextDue() const { return bytes_.front().due; }
    // The bytes due at `now`, at most `max`, left in the queue.
    std::string due(Duration now, std::size_t max = std::numeric_limits<std::size_t>::max()) const;
    // Removes the first `count` bytes (those handed on).
    void pop(std::size_t count);
    // The bytes due at `now`, at most `max`, taken out of the queue.
    std::string takeDue(Duration now, std::size_t max = std::numeric_limits<std::size_t>::max());
    // Drops what is due at `now` (a purge); later bytes are still in flight.
    void dropDue(Duration now);
    void clear() { bytes_.clear(); }

private:
    struct TimedByte {
        Duration due;
        char byte;
    };
    std::deque<TimedByte> bytes_;
    std::size_t limit_;
};

}  // namespace vantrel::sim
