#pragma once
// The device access behind CSerialPort: a real tty (PosixSerialLine) or a
// simulator joined through the Clock (SimulatedLine). CSerialPort keeps the
// exchange algorithms; a line only moves bytes and line states.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Clock.h"

namespace vantrel {

// Which configuration step of an open failed; CSerialPort turns it into the
// open result code (-2 to -5).
enum class ConfigureResult {
    Ok,
    TimeoutsFailed,   // -5
    GetStateFailed,   // -4
    SettingsRefused,  // -3 (for example an unsupported speed)
    SetStateFailed,   // -2
};

class SerialLine {
public:
    virtual ~SerialLine() = default;

    // Raw 8N1 at `baud`, no flow control, DTR and RTS asserted.
    virtual ConfigureResult configure(int baud) = 0;
    virtual void setDtr(bool asserted) = 0;
    // Discard what has been received and not yet read. What was written is
    // never touched: it reaches the far end.
    virtual void purgeInput() = 0;
    // Discard the receive buffer and whatever the transmit side still holds.
    // On a pseudo-terminal that includes bytes the kernel is still handing to
    // the peer, which outputPending() cannot see: only for bytes that are to
    // be given up.
    virtual void purge() = 0;
    // Returns the number of bytes accepted.
    virtual std::size_t write(const std::uint8_t* data, std::size_t len) = 0;
    // Bytes accepted by write() that the device has not yet sent; 0 where
    // the device cannot tell (a pseudo-terminal).
    virtual std::size_t outputPending() const { return 0; }
    // Waits at most `timeout` for the first byte, then returns at once with
    // every byte already received (up to `max`). 0 means nothing arrived.
    virtual std::size_t readSome(std::uint8_t* buf, std::size_t max, Duration timeout) = 0;
    // The device went away (hang-up, unplugged adapter, closed pty master).
    virtual bool hungUp() const = 0;
    // errno of the last failed operation (0 when none).
    virtual int lastError() const = 0;
};

// Turns a COM number into an open line. Real ports go through the port map;
// demo mode and tests hand in simulators.
class LineOpener {
public:
    virtual ~LineOpener() = default;
    // On failure returns null and sets `err` to the errno of the failure
    // (0 when there is no system error to report).
    virtual std::unique_ptr<SerialLine> open(int portNumber, int& err) = 0;
};

}  // namespace vantrel
