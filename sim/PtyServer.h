#pragma once
// Serves one simulated instrument on a pseudo-terminal in real time, so that
// any program (this one through PosixSerialLine, a terminal, socat) can talk
// to it as to a device on a serial port. The instrument runs on the server's
// own thread: it is the far end of the line, not part of the program.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sim/Instrument.h"
#include "sim/TimedReplyQueue.h"

namespace vantrel::sim {

class PtyServer final : private ReplySink {
public:
    // `bitRate` > 0 emulates the transmission time: each reply byte takes
    // 10 bit times (start, 8 data, stop).
    explicit PtyServer(std::shared_ptr<Instrument> instrument, int bitRate = 0);
    ~PtyServer() override;
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Creates the pty and starts serving. Returns 0 or an errno.
    int start();
    // Stops serving and closes the pty; the slave path then vanishes.
    void stop();
    bool running() const { return thread_.joinable(); }
    // e.g. /dev/pts/7; empty before start().
    const std::string& slavePath() const { return slavePath_; }

private:
    void send(std::string_view bytes, Duration delay) override;
    void Serve();
    void ReadCommands();
    void ReleaseDueBytes();
    void ClearStaleExclusiveFlag();
    Duration CharTime() const;

    std::shared_ptr<Instrument> instrument_;
    int bitRate_;
    int master_ = -1;
    int slave_ = -1;  // held open so the master never sees a hang-up
    int wake_[2] = {-1, -1};
    std::string slavePath_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    // Touched only by the serving thread.
    TimedReplyQueue outgoing_;
    Duration commandArrival_{0};
    Duration nextExclusiveCheck_{0};
};

}  // namespace vantrel::sim
