#pragma once
// The one serial line of the program: open at a port number and speed,
// writes that first drop what was received, reads that end on quiet time or
// a marker, the DTR pulse. What was written is never thrown away while it
// can still leave.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/SerialLine.h"

enum class TapDirection { Sent, Received };

// The start or the end of the outermost exchange on a port: the name its
// holder gave it, and the result code its holder set (none: not told).
struct ExchangeMark {
    enum class Kind { Begin, End } kind;
    std::string_view operation;
    std::optional<int> result;
    vantrel::Duration at;
};

class CSerialPort {
public:
    // How long one read request waits for the first byte.
    static constexpr vantrel::Duration kRequestTimeout = std::chrono::milliseconds(500);
    // The longest the port waits without letting the window run: short enough
    // that a late wake-up on a busy machine still keeps gaps under a frame.
    static constexpr vantrel::Duration kPumpSlice = std::chrono::milliseconds(5);

    CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;
    ~CSerialPort();

    // The longest one wait on the line lasts before the window runs. Only a
    // port with no window to keep alive (a fuzz target on virtual time) takes
    // a longer one; the bytes and their times are the same either way.
    void SetPumpSlice(vantrel::Duration slice) { pumpSlice_ = slice; }

    void SetPortNumber(int n) { portNumber_ = n; }
    void SetBaudRate(int bitsPerSecond) { baudRate_ = bitsPerSecond; }
    int PortNumber() const { return portNumber_; }
    int BaudRate() const { return baudRate_; }

    // 0 opened; -1 open failed; -5 timeouts; -4 line state; -3 settings refused;
    // -2 applying the state failed.
    int Open();
    int Close();
    int Purge();
    void PulseDtr();
    int Write(const void* data, std::size_t& length);
    int Read(char* buffer, std::size_t& length, int quietCount);
    int ReadUntil(char* buffer, std::size_t& length, const char* marker, int count, int quietLimit);

    // Conveniences over the buffer forms above for callers that keep strings.
    int Write(std::string_view text);
    int Read(std::string& reply, std::size_t maxLength, int quietCount);

    bool IsOpen() const { return line_ != nullptr; }
    // errno of the last failed Open (0 when there is no system error).
    int LastOpenError() const { return lastOpenError_; }

    // Waits d on the port's clock in short slices, pumping messages between.
    void Wait(vantrel::Duration d);

    void SetClock(vantrel::Clock* clock) { clock_ = clock; }
    vantrel::Clock& Clock() const { return *clock_; }
    void SetLineOpener(std::shared_ptr<vantrel::LineOpener> opener) { opener_ = std::move(opener); }

    // Every byte sent and received passes here with its time.
    using Tap = std::function<void(TapDirection, std::string_view, vantrel::Duration)>;
    void SetTap(Tap tap) { tap_ = std::move(tap); }
    const Tap& CurrentTap() const { return tap_; }

    // Told where exchanges begin and end, so that a listener can group the
    // tapped bytes by what they were for. Nothing is kept while unset.
    using ExchangeWatch = std::function<void(const ExchangeMark&)>;
    void SetExchangeWatch(ExchangeWatch watch) { exchangeWatch_ = std::move(watch); }
    const ExchangeWatch& CurrentExchangeWatch() const { return exchangeWatch_; }
    // The result code of the exchange that runs (for the watch only).
    void SetExchangeResult(int result) {
        if (exchangeWatch_ && InExchange()) exchangeResult_ = result;
    }

    // Told once when the device goes away (hang-up, unplugged adapter); the
    // port is closed by then. Runs inside the exchange that saw it.
    void SetLineGoneHandler(std::function<void()> handler) { lineGone_ = std::move(handler); }

    // The exchange guard: held by whoever runs a conversation with the
    // instrument, so that nothing started from a pumped event interleaves.
    bool InExchange() const { return exchangeDepth_ > 0; }
    class ExchangeGuard {
    public:
        // `operation` names the exchange for a traffic listener; a nested
        // guard belongs to the exchange that runs and its name is not used.
        explicit ExchangeGuard(CSerialPort& port, const char* operation = nullptr) : port_(port) {
            if (++port_.exchangeDepth_ == 1 && port_.exchangeWatch_)
                port_.MarkExchange(ExchangeMark::Kind::Begin, operation);
        }
        ~ExchangeGuard() {
            if (port_.exchangeDepth_ == 1 && port_.exchangeWatch_)
                port_.MarkExchange(ExchangeMark::Kind::End, nullptr);
            --port_.exchangeDepth_;
        }
        ExchangeGuard(const ExchangeGuard&) = delete;
        ExchangeGuard& operator=(const ExchangeGuard&) = delete;

    private:
        CSerialPort& port_;
    };

private:
    // One read request: up to 500 ms for the first byte, in pumped slices.
    std::size_t Request(char* into, std::size_t room);
    // Waits, pumping, until the bytes written so far are on the wire.
    void DrainOutput();
    // Empties the receive side, and the transmit side if it holds bytes.
    void ClearBuffers();
    void LineGone();
    void MarkExchange(ExchangeMark::Kind kind, const char* operation);

    std::unique_ptr<vantrel::SerialLine> line_;
    int portNumber_ = 0;
    int baudRate_ = 0;
    int lastOpenError_ = 0;
    int exchangeDepth_ = 0;
    vantrel::Clock* clock_;
    vantrel::Duration pumpSlice_ = kPumpSlice;
    std::shared_ptr<vantrel::LineOpener> opener_;
    Tap tap_;
    ExchangeWatch exchangeWatch_;
    std::optional<int> exchangeResult_;
    std::function<void()> lineGone_;
    // The room of the string reads, kept from one read to the next so that
    // a read costs no allocation of its whole length; taken while one runs.
    std::string readRoom_;
    bool readRoomTaken_ = false;
};
