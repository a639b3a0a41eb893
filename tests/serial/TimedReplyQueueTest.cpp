// The queue of timed reply bytes that the simulated line and the pty server
// share: replies follow each other at the character time, never overtake
// what is queued, purges drop only what has arrived, and a host that never
// reads cannot make it grow without bound.
#include <gtest/gtest.h>

#include "sim/TimedReplyQueue.h"

namespace {

using namespace std::chrono_literals;
using vantrel::Duration;
using vantrel::sim::TimedReplyQueue;

constexpr Duration kChar = 8333us;  // 10 bits at 1200 bit/s

TEST(TimedReplyQueueTest, RepliesQueueBehindEachOtherAtTheCharacterTime) {
    TimedReplyQueue queue;
    queue.push("ab", 20ms, kChar);
    // A second reply asked to start earlier still waits for the first.
    queue.push("c", 0ms, kChar);
    EXPECT_EQ(queue.nextDue(), 20ms + kChar);
    EXPECT_EQ(queue.due(20ms + kChar), "a");
    EXPECT_EQ(queue.takeDue(20ms + 3 * kChar, 2), "ab");
    EXPECT_EQ(queue.takeDue(20ms + 3 * kChar), "c");
    EXPECT_TRUE(queue.empty());

    // Without bit-rate emulation a reply arrives whole at its start.
    queue.push("xyz", 5ms, Duration{0});
    EXPECT_EQ(queue.due(4ms), "");
    EXPECT_EQ(queue.due(5ms), "xyz");
}

TEST(TimedReplyQueueTest, InjectedBytesTakeTheirPlaceInTime) {
    TimedReplyQueue queue;
    queue.push("late", 100ms, Duration{0});
    queue.inject("early", 10ms, 1ms);
    EXPECT_EQ(queue.takeDue(100ms), "earlylate");
}

TEST(TimedReplyQueueTest, PurgeDropsOnlyWhatHasArrived) {
    TimedReplyQueue queue;
    queue.push("abcd", 0ms, 10ms);  // due at 10, 20, 30, 40 ms
    queue.dropDue(25ms);
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.takeDue(40ms), "cd");
}

TEST(TimedReplyQueueTest, HandedOnBytesLeaveAndALimitHoldsTheRest) {
    TimedReplyQueue queue(4);
    queue.push("abcdef", 0ms, Duration{0});
    EXPECT_EQ(queue.size(), 4u);
    // The pty takes part of what is due; the rest goes on a later turn.
    EXPECT_EQ(queue.due(0ms), "abcd");
    queue.pop(3);
    EXPECT_EQ(queue.due(0ms), "d");
    queue.pop(10);
    EXPECT_TRUE(queue.empty());
}

}  // namespace
