/*
 * Measures how late the main event loop is and how much of that lateness is its own. A precise
 * timer fires Tick every period; each tick splits the gap since the last one into the period, idle
 * time the dispatcher spent blocked, time queued for a CPU and the rest, the loop's own share, and
 * reads the thread's CPU time and major faults. The figures go to the run totals or the
 * reconnection totals, depending on the flag, and also to an interval that TakeInterval hands out
 * and resets. Ticks over a limit are kept as single stalls, at most a hundred.
 */
#include "StallMeter.h"

#include <sys/resource.h>

#include <QAbstractEventDispatcher>
#include <algorithm>

#include "ProcessFigures.h"

namespace soak {
namespace {
// Major page faults of the calling thread only; zero when getrusage fails.
long MajorFaults() {
    rusage usage{};
    return ::getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_majflt : 0;
}
}  // namespace

StallMeter::StallMeter(QObject* parent) : QObject(parent) {
    // A precise timer, so a coarse timer's rounding is not counted as lateness.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kPeriodMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

// The time between the dispatcher's aboutToBlock and awake is idle time; without a dispatcher none
// is counted and all of the gap is charged as the loop's own.
void StallMeter::WatchIdle() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return;
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { blockedSinceNs_ = clock_.nsecsElapsed(); });
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
        // An awake without a preceding aboutToBlock adds nothing.
        if (blockedSinceNs_ < 0) return;
        idleNs_ += clock_.nsecsElapsed() - blockedSinceNs_;
        blockedSinceNs_ = -1;
    });
}

void StallMeter::Start() {
    const SchedulerTimes times = MainThreadTimes();
    lastWaitNs_ = times.runQueueNs;
    lastCpuNs_ = times.cpuNs;
    lastMajorFaults_ = MajorFaults();
    // The run queue is read on each tick only when the first reading gave a value.
    seesRunQueue_ = lastWaitNs_ >= 0;
    // The clock restarts here, so the first tick measures from zero.
    clock_.start();
    lastNs_ = 0;
    idleNs_ = lastIdleNs_ = 0;
    blockedSinceNs_ = -1;
    WatchIdle();
    timer_.start();
}

StallMeter::Figures StallMeter::TakeInterval() {
    const Figures taken = interval_;
    interval_ = {};
    return taken;
}

void StallMeter::Tick() {
    const std::int64_t now = clock_.nsecsElapsed();
    const SchedulerTimes times = seesRunQueue_ ? MainThreadTimes() : SchedulerTimes{};
    const std::int64_t wait = times.runQueueNs;
    // Lateness is the gap beyond the period, never below zero.
    const double lateMs = std::max<double>(0, static_cast<double>(now - lastNs_) / 1e6 - kPeriodMs);
    const double waitedMs =
        seesRunQueue_ && wait >= 0 ? static_cast<double>(wait - lastWaitNs_) / 1e6 : 0;
    const double idleMs = static_cast<double>(idleNs_ - lastIdleNs_) / 1e6;
    lastIdleNs_ = idleNs_;
    const double gapMs = static_cast<double>(now - lastNs_) / 1e6;
    // For a gap of the period plus 30 ms, with 10 ms idle and 5 ms queued, the own share is 15 ms.
    const double ownMs = std::max(0.0, gapMs - idleMs - waitedMs - kPeriodMs);
    const double cpuMs = times.cpuNs >= 0 ? static_cast<double>(times.cpuNs - lastCpuNs_) / 1e6 : 0;
    const long faults = MajorFaults();
    const long newFaults = faults - lastMajorFaults_;
    lastMajorFaults_ = faults;
    lastNs_ = now;
    if (wait >= 0) lastWaitNs_ = wait;
    if (times.cpuNs >= 0) lastCpuNs_ = times.cpuNs;
    // A tick is kept as a stall if its own share is over 15 ms or its CPU time is over the limit,
    // up to 100 stalls.
    if ((ownMs > 15 || cpuMs > limitMs_) && stalls_.size() < 100)
        stalls_.push_back({now / 1'000'000, lateMs, ownMs, cpuMs, newFaults, reconnecting_});
    // Each tick updates either the run or the reconnection totals, and always the interval.
    for (Figures* figures : {reconnecting_ ? &reconnectTotal_ : &total_, &interval_}) {
        figures->longestMs = std::max(figures->longestMs, lateMs);
        figures->longestOwnMs = std::max(figures->longestOwnMs, ownMs);
        figures->longestCpuMs = std::max(figures->longestCpuMs, cpuMs);
        figures->over += cpuMs > limitMs_ ? 1 : 0;
        figures->ownOver15 += ownMs > 15 ? 1 : 0;
        ++figures->ticks;
    }
}

}  // namespace soak
