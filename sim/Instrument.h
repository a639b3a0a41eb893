#pragma once
// What every simulated instrument is: bytes in, timed bytes out. Simulators
// keep their settings and totals and answer as the instrument would.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace vantrel::sim {

// Where an instrument puts its reply. `delay` counts from the moment the
// command has fully arrived; the line adds transmission time when it
// emulates the bit rate.
class ReplySink {
public:
    virtual ~ReplySink() = default;
    virtual void send(std::string_view bytes, Duration delay = Duration{0}) = 0;
};

class Instrument {
public:
    virtual ~Instrument() = default;
    // Bytes from the host, arrived at `now`.
    virtual void receive(std::string_view bytes, Duration now, ReplySink& out) = 0;
    // The host (re)configured the line; an instrument at another speed would
    // only see noise.
    virtual void lineConfigured(int /*baud*/) {}
    virtual void dtrChanged(bool /*asserted*/, Duration /*now*/) {}
};

// Faults a test or a user can switch on to see how the program copes.
struct FaultKnobs {
    bool silent = false;         // never answers
    bool refuse = false;         // answers "invalid"
    std::string dropKey;         // leaves out the line of this key (e.g. "u=")
    bool garble = false;         // corrupts some bytes of every reply
    Duration responseDelay = std::chrono::milliseconds(20);
    int expectedBaud = 0;        // 0: any speed; else other speeds give silence
};

// An instrument that speaks CR-terminated command lines. Subclasses answer
// one whole command; the base collects characters (paced writes arrive one
// at a time) and applies the fault knobs to the answer.
class LineInstrument : public Instrument {
public:
    FaultKnobs faults;

    void receive(std::string_view bytes, Duration now, ReplySink& out) override;
    void lineConfigured(int baud) override { lineBaud_ = baud; }

protected:
    // The reply to one command (without its CR); empty for no reply.
    virtual std::string handleCommand(const std::string& command, Duration now) = 0;

private:
    std::string pending_;
    int lineBaud_ = 0;
    std::uint32_t garbleState_ = 0x2545F491u;
};

// Removes the line "\r\n<key>..." (up to, not including, the next CR LF).
std::string DropKeyLine(std::string reply, std::string_view key);

}  // namespace vantrel::sim
