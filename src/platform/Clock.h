#pragma once
// Every wait in the core goes through a Clock, so that tests can run whole
// exchanges on virtual time and assert exact elapsed times.
#include <chrono>

namespace vantrel {

using Duration = std::chrono::microseconds;
using namespace std::chrono_literals;

class Clock {
public:
    virtual ~Clock() = default;
    // Time since an arbitrary origin that never goes backwards.
    virtual Duration now() const = 0;
    // Blocks (real time) or advances (virtual time) by d.
    virtual void sleep(Duration d) = 0;
    // True when sleeping costs no real time; lines then skip real waits too.
    virtual bool isVirtual() const { return false; }
};

class SystemClock final : public Clock {
public:
    Duration now() const override;
    void sleep(Duration d) override;
    static SystemClock& instance();
};

// Time that moves only when someone sleeps on it (or a test advances it).
class VirtualClock final : public Clock {
public:
    Duration now() const override { return now_; }
    void sleep(Duration d) override {
        if (d.count() > 0) now_ += d;
    }
    bool isVirtual() const override { return true; }
    void advanceTo(Duration t) {
        if (t > now_) now_ = t;
    }

private:
    Duration now_{0};
};

}  // namespace vantrel
