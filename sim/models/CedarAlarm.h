#pragma once
// One of the Cedar's two flow alarms as the instrument runs it: a set point
// that activates it after the set delay, a release point that releases it
// after the release delay (never, when latched), the delays counted down in
// ticks of 0.262144 s.
#include <cstdint>

namespace vantrel::sim {

class CedarAlarm {
public:
    static constexpr double kTickSeconds = 0.262144;
    enum class Direction { High, Low };

    explicit CedarAlarm(Direction direction) : direction_(direction) {}

    // Settings as the instrument keeps them (points in the chosen unit).
    float setPoint = 0;
    float releasePoint = 0;
    std::int32_t mode = 0;  // 0 off, 1 on, 2 and above on and latched
    std::int32_t setDelay = 0;
    std::int32_t releaseDelay = 0;  // seconds

    // One tick with the flow at `rate` (in the chosen unit).
    void Step(double rate);
    // P1 P2 P3 P4: the remaining ticks low byte first, FF when activated,
    // 01 while a delay runs.
    std::uint32_t StatusWord() const;

    bool Activated() const { return activated_; }

private:
    bool PastSetPoint(double rate) const;
    bool PastReleasePoint(double rate) const;
    // Counts the running delay down (starting it at `seconds`); true once it
    // has run out.
    bool CountDown(std::int32_t seconds);
    void StopDelay();

    Direction direction_;
    bool activated_ = false;
    bool delayRunning_ = false;
    int remainingTicks_ = 0;
};

}  // namespace vantrel::sim
