/*
 * Holds timed bytes as runs, each with its first due time and an even step, in time order with no
 * empty run. size_ counts the untaken bytes, and append enforces the limit. push chains a reply
 * after the last queued byte. inject rebuilds the queue byte by byte when its bytes fall before
 * ones already queued. due only peeks. pop, both takeDue overloads and dropDue remove bytes from
 * the front and keep size_ in step.
 */
#include "sim/TimedReplyQueue.h"

#include <algorithm>
#include <vector>

namespace vantrel::sim {

// Example: first=100, step=10, five bytes, taken=0, now=125 gives lastDueIndex 2, so 3 bytes are
// due; with taken=1 it gives 2.
std::size_t TimedReplyQueue::Run::dueCount(Duration now) const {
    if (now < nextDue()) return 0;
    if (step.count() == 0) return left();
    // now >= first here, so the index of the last byte due is not negative.
    const auto lastDueIndex = static_cast<std::size_t>((now - first) / step);
    return std::min(bytes.size(), lastDueIndex + 1) - taken;
}

void TimedReplyQueue::append(std::string_view bytes, Duration first, Duration step) {
    // Bytes past the limit are dropped silently: with limit 10, size 8 and a 5-byte write, only 2
    // are kept.
    const std::size_t room = limit_ > size_ ? limit_ - size_ : 0;
    const std::size_t count = std::min(bytes.size(), room);
    if (count == 0) return;
    runs_.push_back(Run{std::string(bytes.substr(0, count)), 0, first, step});
    size_ += count;
}

void TimedReplyQueue::push(std::string_view bytes, Duration start, Duration charTime) {
    Duration due = start;
    // Example: start 0, last queued byte due at 50, charTime 10: the first new byte is due at 60.
    if (!runs_.empty()) due = std::max(due, runs_.back().lastDue());
    append(bytes, due + charTime, charTime);
}

void TimedReplyQueue::inject(std::string_view bytes, Duration at, Duration charTime) {
    // Bytes due at or after the last queued byte can simply be appended, and time order still
    // holds.
    if (runs_.empty() || at >= runs_.back().lastDue()) {
        append(bytes, at, charTime);
        return;
    }
    // Bytes due before some already queued go between them, byte by byte;
    // bytes due at the same time keep the order they were queued in.
    struct TimedByte {
        Duration due;
        char byte;
    };
    std::vector<TimedByte> all;
    all.reserve(size_ + bytes.size());
    for (const Run& run : runs_)
        for (std::size_t i = run.taken; i < run.bytes.size(); ++i)
            all.push_back({run.dueOf(i), run.bytes[i]});
    for (char c : bytes) {
        if (all.size() >= limit_) break;
        all.push_back({at, c});
        at += charTime;
    }
    // The stable sort keeps queued bytes ahead of injected ones when their times are equal.
    std::stable_sort(all.begin(), all.end(),
                     [](const TimedByte& a, const TimedByte& b) { return a.due < b.due; });
    clear();
    // Each byte becomes its own step-0 run, so later pushes still chain after the last byte.
    for (const TimedByte& b : all) append(std::string_view(&b.byte, 1), b.due, Duration{0});
}

// Stops at the first run that is not fully due, because every later run is due no earlier.
std::string TimedReplyQueue::due(Duration now, std::size_t max) const {
    std::string out;
    for (const Run& run : runs_) {
        if (out.size() >= max) break;
        const std::size_t count = std::min(run.dueCount(now), max - out.size());
        out.append(run.bytes, run.taken, count);
        // Every later byte is due no earlier than one not due yet.
        if (count < run.left()) break;
    }
    return out;
}

void TimedReplyQueue::discard(std::size_t count) {
    count = std::min(count, size_);
    while (count > 0) {
        Run& run = runs_.front();
        const std::size_t n = std::min(count, run.left());
        run.taken += n;
        size_ -= n;
        count -= n;
        if (run.left() == 0) runs_.pop_front();
    }
}

void TimedReplyQueue::pop(std::size_t count) {
    discard(count);
}

std::string TimedReplyQueue::takeDue(Duration now, std::size_t max) {
    std::string out = due(now, max);
    discard(out.size());
    return out;
}

std::size_t TimedReplyQueue::takeDue(Duration now, char* into, std::size_t max) {
    std::size_t taken = 0;
    while (!runs_.empty() && taken < max) {
        Run& run = runs_.front();
        const std::size_t count = std::min(run.dueCount(now), max - taken);
        if (count == 0) break;
        std::copy_n(run.bytes.data() + run.taken, count, into + taken);
        taken += count;
        run.taken += count;
        size_ -= count;
        // A run taken only in part stays at the front for the next call.
        if (run.left() > 0) break;
        runs_.pop_front();
    }
    return taken;
}

// Bytes not yet due stay queued, just as in flight.
void TimedReplyQueue::dropDue(Duration now) {
    while (!runs_.empty()) {
        Run& run = runs_.front();
        const std::size_t count = run.dueCount(now);
        run.taken += count;
        size_ -= count;
        if (run.left() > 0) break;
        runs_.pop_front();
    }
}

}  // namespace vantrel::sim
