/*
 * Runs one flow alarm tick by tick. While the alarm is clear, each tick past the set point counts
 * the set delay down, and the alarm activates when the delay runs out. While it is active and
 * unlatched, each tick past the release point counts the release delay down and then clears it. A
 * tick on the other side stops the delay, so the next crossing starts it afresh. StatusWord packs
 * the remaining ticks and both flags for the host.
 */
#include "sim/models/CedarAlarm.h"

#include <algorithm>
#include <cmath>

namespace vantrel::sim {

namespace {
// Caps a delay so its tick count fits the two bytes it is reported in.
constexpr int kMostTicks = 0xFFFF;  // two bytes of the status word
}  // namespace

bool CedarAlarm::PastSetPoint(double rate) const {
    return direction_ == Direction::High ? rate > setPoint : rate < setPoint;
}

bool CedarAlarm::PastReleasePoint(double rate) const {
    return direction_ == Direction::High ? rate < releasePoint : rate > releasePoint;
}

void CedarAlarm::StopDelay() {
    delayRunning_ = false;
    remainingTicks_ = 0;
}

bool CedarAlarm::CountDown(std::int32_t seconds) {
    if (!delayRunning_) {
        delayRunning_ = true;
        // Negative seconds count as 0. Example: 3 s gives round(11.44) = 11 ticks.
        const double ticks = std::round(std::max(0, seconds) / kTickSeconds);
        remainingTicks_ = static_cast<int>(std::min(ticks, double{kMostTicks}));
    }
    // The starting tick counts too, so a delay of 0 or 1 tick ends on the tick that started it.
    if (remainingTicks_ > 0) --remainingTicks_;
    if (remainingTicks_ > 0) return false;
    StopDelay();
    return true;
}

void CedarAlarm::Step(double rate) {
    // A mode of 0 or below clears the alarm at once, a latched one included.
    if (mode <= 0) {
        activated_ = false;
        StopDelay();
        return;
    }
    if (!activated_) {
        if (!PastSetPoint(rate)) {
            StopDelay();
            return;
        }
        if (CountDown(setDelay)) activated_ = true;
        return;
    }
    // A latched alarm stays on until its mode is written again.
    if (mode >= 2 || !PastReleasePoint(rate)) {
        StopDelay();
        return;
    }
    if (CountDown(releaseDelay)) activated_ = false;
}

std::uint32_t CedarAlarm::StatusWord() const {
    const auto ticks = static_cast<std::uint32_t>(remainingTicks_);
    const std::uint32_t p1 = ticks & 0xFFu;
    const std::uint32_t p2 = (ticks >> 8) & 0xFFu;
    const std::uint32_t p3 = activated_ ? 0xFFu : 0u;
    const std::uint32_t p4 = delayRunning_ ? 0x01u : 0u;
    // Example: 11 ticks left, clear, with the delay running, gives 0B000001.
    return (p1 << 24) | (p2 << 16) | (p3 << 8) | p4;
}

}  // namespace vantrel::sim
