#pragma once
// The event loop's stalls: a 5 ms timer that measures how late it fires.
// Of the time between two ticks, what the loop spent idle (blocked in the
// event dispatcher, waiting for an event) and what the main thread spent
// waiting for a CPU was not the program's doing; the rest is the program
// holding the loop (work in a handler, a blocking call), and whatever of it
// exceeds the timer's period is the program's own stall. A loaded machine
// that wakes the process late makes the wall figure grow, not the own one.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <utility>
#include <vector>

namespace soak {

class StallMeter : public QObject {
public:
    static constexpr int kPeriodMs = 5;

    explicit StallMeter(QObject* parent = nullptr);
    void Start();
    void Stop() { timer_.stop(); }

    struct Figures {
        double longestMs = 0;     // lateness of the latest tick
        double longestOwnMs = 0;  // the same less idle time and time waiting for a CPU
        double longestCpuMs = 0;  // the most CPU the main thread used between two ticks
        long over = 0;            // ticks whose CPU use passed the limit
        long ownOver15 = 0;       // ticks whose own lateness passed 15 ms
        long ticks = 0;
    };
    // Steady polling since Start, and everything since the last TakeInterval.
    const Figures& Total() const { return total_; }
    Figures TakeInterval();
    void SetLimitMs(double limit) { limitMs_ = limit; }
    // Ticks from now on count as the port's going and coming back (their
    // own figures) or as steady polling.
    void SetReconnecting(bool on) { reconnecting_ = on; }
    const Figures& Reconnecting() const { return reconnectTotal_; }
    // The ticks whose own lateness passed the limit since the last
    // TakeStalls (at most 100 kept), for a look at what held the loop.
    struct Stall {
        qint64 atMs;
        double lateMs;
        double ownMs;
        double cpuMs;       // of which on a CPU (work in a handler)
        long majorFaults;   // pages read back from disk meanwhile
        bool reconnecting;  // while the port was going and coming back
    };
    std::vector<Stall> TakeStalls() { return std::exchange(stalls_, {}); }
    // False when the run queue wait cannot be read: own equals wall lateness.
    bool SeesRunQueue() const { return seesRunQueue_; }

private:
    void Tick();
    void WatchIdle();

    QTimer timer_;
    QElapsedTimer clock_;
    std::int64_t lastNs_ = 0;
    std::int64_t lastWaitNs_ = 0;
    std::int64_t lastCpuNs_ = 0;
    std::int64_t idleNs_ = 0;
    std::int64_t lastIdleNs_ = 0;
    std::int64_t blockedSinceNs_ = -1;
    long lastMajorFaults_ = 0;
    bool reconnecting_ = false;
    Figures reconnectTotal_;
    bool seesRunQueue_ = false;
    double limitMs_ = 15;
    Figures total_;
    Figures interval_;
    std::vector<Stall> stalls_;
};

}  // namespace soak
