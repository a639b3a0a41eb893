#include "serial/CSerialPort.h"

#include <algorithm>
#include <cstring>

#include "platform/SystemLineOpener.h"
#include "serial/PumpMessages.h"

using vantrel::ConfigureResult;
using vantrel::Duration;

CSerialPort::CSerialPort()
    : clock_(&vantrel::SystemClock::instance()), opener_(vantrel::SystemLineOpener()) {}

// The operating system would release the device at exit; closing here keeps
// tests that create many ports from leaking descriptors.
CSerialPort::~CSerialPort() = default;

int CSerialPort::Open() {
    Close();
    lastOpenError_ = 0;
    int err = 0;
    auto line = opener_ ? opener_->open(portNumber_, err) : nullptr;
    if (!line) {
        lastOpenError_ = err;
        return -1;
    }
    line_ = std::move(line);
    switch (line_->configure(baudRate_)) {
        case ConfigureResult::Ok:
            break;
        case ConfigureResult::TimeoutsFailed:
            lastOpenError_ = line_->lastError();
            return -5;
        case ConfigureResult::GetStateFailed:
            lastOpenError_ = line_->lastError();
            return -4;
        case ConfigureResult::SettingsRefused:
            lastOpenError_ = line_->lastError();
            return -3;
        case ConfigureResult::SetStateFailed:
            lastOpenError_ = line_->lastError();
            return -2;
    }
    PulseDtr();
    if (line_) ClearBuffers();
    return 0;
}

// The last command (a clear, a new address) may still be leaving: it goes
// out whole before the device is let go.
int CSerialPort::Close() {
    DrainOutput();
    line_.reset();
    return 0;
}

int CSerialPort::Purge() {
    if (!line_) return -1;
    DrainOutput();
    if (!line_) return -1;
    ClearBuffers();
    return 0;
}

// Once drained the transmit side holds nothing of ours; it is flushed only
// when bytes are still reported there (a drain that gave up on a stalled
// line). A flush with nothing reported would drop what a pseudo-terminal is
// still handing to its peer.
void CSerialPort::ClearBuffers() {
    if (line_->outputPending() > 0) {
        line_->purge();
    } else {
        line_->purgeInput();
    }
}

// DTR drops only once what was written has left, so no command is cut by it.
void CSerialPort::PulseDtr() {
    DrainOutput();
    if (!line_) return;
    clock_->sleep(std::chrono::milliseconds(10));
    line_->setDtr(false);
    clock_->sleep(std::chrono::milliseconds(10));
    line_->setDtr(true);
}

void CSerialPort::Wait(Duration d) {
    const Duration end = clock_->now() + d;
    for (;;) {
        const Duration left = end - clock_->now();
        if (left.count() <= 0) break;
        clock_->sleep(std::min(left, pumpSlice_));
        PumpMessages();
    }
}

void CSerialPort::LineGone() {
    // A vanished device: the port counts as closed from now on.
    line_.reset();
    if (lineGone_) lineGone_();
}

void CSerialPort::MarkExchange(ExchangeMark::Kind kind, const char* operation) {
    if (kind == ExchangeMark::Kind::Begin) exchangeResult_.reset();
    exchangeWatch_({kind, operation ? std::string_view(operation) : std::string_view(),
                    exchangeResult_, clock_->now()});
}

int CSerialPort::Write(const void* data, std::size_t& length) {
    if (!line_) return -1;
    DrainOutput();
    if (!line_) {
        length = 0;
        return -1;
    }
    // Only what was received: bytes written before are on their way to the
    // instrument, and the command that follows may need them (a wake byte,
    // a write key).
    line_->purgeInput();
    const std::size_t written = line_->write(static_cast<const std::uint8_t*>(data), length);
    if (tap_ && written > 0)
        tap_(TapDirection::Sent, std::string_view(static_cast<const char*>(data), written),
             clock_->now());
    length = written;
    if (line_->hungUp()) LineGone();
    PumpMessages();
    return 0;
}

// Bytes written earlier leave the transmit queue before anything that could
// cut them: a purge, a DTR pulse, a close, the next command (at 300 bit/s a
// character takes 33 ms). Waited in pumped slices, for no longer than a
// write may take: 1 s plus 1 s a byte. The pacing of the drivers is
// unchanged: a paced character has long left by the time its pause is over.
void CSerialPort::DrainOutput() {
    if (!line_) return;
    const std::size_t pending = line_->outputPending();
    if (pending == 0) return;
    const Duration deadline = clock_->now() + std::chrono::milliseconds(1000) +
                              std::chrono::milliseconds(1000) * static_cast<long>(pending);
    while (line_ && line_->outputPending() > 0 && clock_->now() < deadline) {
        clock_->sleep(kPumpSlice);
        PumpMessages();
    }
}

int CSerialPort::Write(std::string_view text) {
    std::size_t length = text.size();
    return Write(text.data(), length);
}

std::size_t CSerialPort::Request(char* into, std::size_t room) {
    if (room == 0) return 0;
    const Duration deadline = clock_->now() + kRequestTimeout;
    for (;;) {
        if (!line_) return 0;
        const Duration left = deadline - clock_->now();
        if (left.count() <= 0) return 0;
        const std::size_t got = line_->readSome(reinterpret_cast<std::uint8_t*>(into), room,
                                                std::min(left, pumpSlice_));
        if (got > 0) {
            if (tap_) tap_(TapDirection::Received, std::string_view(into, got), clock_->now());
            return got;
        }
        if (line_->hungUp()) {
            LineGone();
            return 0;
        }
        PumpMessages();
    }
}

int CSerialPort::Read(char* buffer, std::size_t& length, int quietCount) {
    if (!line_) {
        length = 0;
        if (buffer) buffer[0] = '\0';
        return -1;
    }
    const std::size_t limit = length;
    std::size_t received = 0;
    int idle = 0;
    do {
        const std::size_t got = Request(buffer + received, limit - received);
        received += got;
        idle = got > 0 ? 0 : idle + 1;
        if (received >= limit || !line_) break;
        PumpMessages();
        // q + 1 empty requests end it; compared so that no q can overflow.
    } while (idle <= quietCount);
    buffer[received] = '\0';
    length = received;
    return 0;
}

int CSerialPort::Read(std::string& reply, std::size_t maxLength, int quietCount) {
    // A read started from an event pumped inside this one gets room of its own.
    std::string ownRoom;
    const bool shared = !readRoomTaken_;
    std::string& room = shared ? readRoom_ : ownRoom;
    if (room.size() < maxLength + 1) room.resize(maxLength + 1);
    readRoomTaken_ = true;
    std::size_t length = maxLength;
    const int rc = Read(room.data(), length, quietCount);
    if (shared) readRoomTaken_ = false;
    reply.assign(room.data(), length);
    return rc;
}

namespace {
// Occurrences of marker in text, each search starting one character after the
// previous match, counting no further than `enough`.
int CountMarkers(std::string_view text, std::string_view marker, int enough) {
    if (marker.empty()) return 0;
    int matches = 0;
    std::size_t from = 0;
    while (matches < enough) {
        const std::size_t at = text.find(marker, from);
        if (at == std::string_view::npos) break;
        ++matches;
        from = at + 1;
    }
    return matches;
}
}  // namespace

int CSerialPort::ReadUntil(char* buffer, std::size_t& length, const char* marker, int count,
                           int quietLimit) {
    if (!line_) {
        length = 0;
        if (buffer) buffer[0] = '\0';
        return -1;
    }
    const std::size_t limit = length;
    const std::string_view mark = marker ? std::string_view(marker) : std::string_view();
    std::size_t received = 0;
    int idle = 0;
    bool done = false;
    do {
        const std::size_t got = Request(buffer + received, limit - received);
        received += got;
        buffer[received] = '\0';
        if (count > 0) done = CountMarkers({buffer, received}, mark, count + 1) >= count;
        idle = got > 0 ? 0 : idle + 1;
        if (received >= limit || !line_) break;
        PumpMessages();
    } while (idle < quietLimit && !done);
    length = received;
    return 0;
}
