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

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    // When the first queued byte is due; only when not empty.
    Duration nextDue() const { return runs_.front().nextDue(); }
    // The bytes due at `now`, at most `max`, left in the queue.
    std::string due(Duration now, std::size_t max = std::numeric_limits<std::size_t>::max()) const;
    // Removes the first `count` bytes (those handed on).
    void pop(std::size_t count);
    // The bytes due at `now`, at most `max`, taken out of the queue.
    std::string takeDue(Duration now, std::size_t max = std::numeric_limits<std::size_t>::max());
    // The same into `into` (room for `max`); returns how many were taken.
    std::size_t takeDue(Duration now, char* into, std::size_t max);
    // Drops what is due at `now` (a purge); later bytes are still in flight.
    void dropDue(Duration now);
    void clear() {
        runs_.clear();
        size_ = 0;
    }

private:
    // Bytes queued together leave evenly spaced, so a whole reply is kept
    // as one run (its first byte's time and the spacing) instead of a time
    // for every byte: a long reply goes in and out in one step.
    struct Run {
        std::string bytes;
        std::size_t taken = 0;  // bytes already handed on or dropped
        Duration first{0};      // when bytes[0] is due
        Duration step{0};

        Duration dueOf(std::size_t i) const { return first + step * static_cast<long>(i); }
        Duration nextDue() const { return dueOf(taken); }
        Duration lastDue() const { return dueOf(bytes.size() - 1); }
        std::size_t left() const { return bytes.size() - taken; }
        // How many of the bytes left are due at `now`.
        std::size_t dueCount(Duration now) const;
    };

    // Bytes (not beyond the limit) as a new last run; the run must not be
    // due before what is queued.
    void append(std::string_view bytes, Duration first, Duration step);
    // Removes `count` bytes from the front, across runs.
    void discard(std::size_t count);

    std::deque<Run> runs_;  // in time order, none empty
    std::size_t size_ = 0;
    std::size_t limit_;
};

}  // namespace vantrel::sim
