/*
 * SystemClock turns the monotonic steady clock into microseconds and sleeps only for positive
 * durations, through one shared instance.
 */
#include "platform/Clock.h"

#include <thread>

namespace vantrel {

Duration SystemClock::now() const {
    return std::chrono::duration_cast<Duration>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void SystemClock::sleep(Duration d) {
    if (d.count() > 0) std::this_thread::sleep_for(d);
}

SystemClock& SystemClock::instance() {
    static SystemClock clock;
    return clock;
}

}  // namespace vantrel
