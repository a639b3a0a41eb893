#pragma once
// What every simulated instrument is: bytes in, timed bytes out. Simulators
// keep their settings and totals and answer as the instrument would.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "sim/Framer.h"

namespace vantrel::sim {

// Where an instrument puts its reply. `delay` counts from the moment the
// command has fully arrived; the line adds transmission time when it
// emulates the bit rate.
class ReplySink {
public:
    virtual ~ReplySink() = default;
    virtual void send(std::string_view bytes, Duration delay = Duration{0}) = 0;
};

// Faults a test or a user can switch on to see how the program copes. What
// a refusal, a garbled or a truncated reply looks like is the framing's
// business (Framer).
struct FaultKnobs {
    bool silent = false;    // never answers
    bool refuse = false;    // refuses every request ("invalid", an exception frame)
    std::string dropKey;    // leaves out the line of this key (e.g. "u=")
    bool garble = false;    // corrupts every reply
    bool truncate = false;  // cuts every reply short
    // Every reply intact but for its check value (a data CRC, an N2
    // checksum; with `header`, an MS/TP header CRC instead).
    bool badCheck = false;
    bool badHeaderCheck = false;
    bool noise = false;  // every reply replaced with as many random octets
    Duration responseDelay = std::chrono::milliseconds(20);
    int expectedBaud = 0;  // 0: any speed; else other speeds give silence
};

// An instrument finds whole requests with its framer, answers each, and
// applies the fault knobs to the answer. A far end that wants the raw bytes
// (a test's mute line, a fuzzer's fixed reply) overrides receive instead.
class Instrument {
public:
    FaultKnobs faults;

    virtual ~Instrument() = default;
    // Bytes from the host, arrived at `now`.
    virtual void receive(std::string_view bytes, Duration now, ReplySink& out);
    // The host (re)configured the line; an instrument at another speed would
    // only see noise.
    void lineConfigured(int baud) { lineBaud_ = baud; }
    virtual void dtrChanged(bool /*asserted*/, Duration /*now*/) {}

    const Framer& framer() const { return *framer_; }

protected:
    explicit Instrument(std::unique_ptr<Framer> framer = std::make_unique<LineFramer>());
    // Spoils the reply's check value (the header's with `header`); the
    // framer's way unless the instrument frames its replies itself.
    virtual void spoilCheck(std::string& reply, bool header) const {
        framer_->spoilCheck(reply, header);
    }
    // The answer to one whole request; empty for no answer.
    virtual std::string handleFrame(const std::string& /*frame*/, Duration /*now*/) { return {}; }

private:
    bool HearsLineSpeed() const;

    std::unique_ptr<Framer> framer_;
    int lineBaud_ = 0;
    std::uint32_t garbleState_ = 0x2545F491u;
};

// An instrument that speaks CR-terminated command lines. Subclasses answer
// one whole command (without its CR).
class LineInstrument : public Instrument {
protected:
    explicit LineInstrument(std::unique_ptr<LineFramer> framer = std::make_unique<LineFramer>())
        : Instrument(std::move(framer)) {}
    // The reply to one command; empty for no reply.
    virtual std::string handleCommand(const std::string& command, Duration now) = 0;

private:
    std::string handleFrame(const std::string& frame, Duration now) final {
        return handleCommand(frame, now);
    }
};

}  // namespace vantrel::sim
