#include "platform/win/WinSerialLine.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>

#include "platform/win/WinText.h"

namespace vantrel {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The bit rates the POSIX line takes; any other is refused the same way.
bool StandardRate(int baud) {
    static constexpr std::array<int, 11> kRates{300,  600,   1200,  1800,  2400,  4800,
                                                9600, 19200, 38400, 57600, 115200};
    return std::find(kRates.begin(), kRates.end(), baud) != kRates.end();
}

// Modem-control requests a port without modem lines (a virtual port) does
// not take; no error, as on the POSIX side.
bool ModemControlMissing(DWORD error) {
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_FUNCTION;
}

}  // namespace

std::string WinSerialLine::DeviceName(const std::string& port) {
    std::string name = port;
    if (name.rfind("\\\\.\\", 0) == 0) name = name.substr(4);
    std::string upper;
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "\\\\.\\" + upper;
}

std::unique_ptr<WinSerialLine> WinSerialLine::Open(const std::string& port, int& err) {
    err = 0;
    const std::string device = DeviceName(port);
    HANDLE handle = ::CreateFileW(win::Widen(device).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  0 /* not shared */, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        err = win::ErrnoFromWin32(::GetLastError());
        return nullptr;
    }
    // Anything but a communications device (a file, a printer) is refused
    // before it is touched, as the POSIX line refuses what is no terminal.
    if (::GetFileType(handle) != FILE_TYPE_CHAR) {
        ::CloseHandle(handle);
        err = ENOTTY;
        return nullptr;
    }
    return std::unique_ptr<WinSerialLine>(new WinSerialLine(handle, device));
}

WinSerialLine::~WinSerialLine() {
    ::CloseHandle(static_cast<HANDLE>(handle_));
}

void WinSerialLine::Fail(unsigned long win32Error) {
    lastError_ = win::ErrnoFromWin32(win32Error);
    if (lastError_ == EIO) hungUp_ = true;
}

ConfigureResult WinSerialLine::configure(int baud) {
    HANDLE h = static_cast<HANDLE>(handle_);
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = kReadTotalConstant;
    timeouts.WriteTotalTimeoutMultiplier = kWritePerByte;
    timeouts.WriteTotalTimeoutConstant = kWriteTotalConstant;
    if (!::SetCommTimeouts(h, &timeouts)) {
        Fail(::GetLastError());
        return ConfigureResult::TimeoutsFailed;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(h, &dcb)) {
        Fail(::GetLastError());
        return ConfigureResult::GetStateFailed;
    }
    if (!StandardRate(baud)) {
        lastError_ = EINVAL;
        return ConfigureResult::SettingsRefused;
    }
    dcb.BaudRate = static_cast<DWORD>(baud);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    if (!::SetCommState(h, &dcb)) {
        Fail(::GetLastError());
        return ConfigureResult::SetStateFailed;
    }
    return ConfigureResult::Ok;
}

void WinSerialLine::setDtr(bool asserted) {
    if (!::EscapeCommFunction(static_cast<HANDLE>(handle_), asserted ? SETDTR : CLRDTR)) {
        const DWORD error = ::GetLastError();
        if (!ModemControlMissing(error)) Fail(error);
    }
}

void WinSerialLine::purgeInput() {
    if (!::PurgeComm(static_cast<HANDLE>(handle_), PURGE_RXCLEAR)) Fail(::GetLastError());
}

void WinSerialLine::purge() {
    if (!::PurgeComm(static_cast<HANDLE>(handle_),
                     PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR))
        Fail(::GetLastError());
}

std::size_t WinSerialLine::write(const std::uint8_t* data, std::size_t len) {
    if (hungUp_) return 0;
    std::size_t done = 0;
    // The port's write timeouts bound each call; a call that stops short
    // has run out of time.
    while (done < len) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(len - done, 65536));
        if (!::WriteFile(static_cast<HANDLE>(handle_), data + done, chunk, &written, nullptr)) {
            Fail(::GetLastError());
            return done + written;
        }
        done += written;
        if (written < chunk) {
            lastError_ = ETIMEDOUT;
            break;
        }
    }
    return done;
}

long WinSerialLine::Queued() {
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(static_cast<HANDLE>(handle_), &errors, &status)) {
        Fail(::GetLastError());
        return -1;
    }
    return static_cast<long>(status.cbInQue);
}

std::size_t WinSerialLine::outputPending() const {
    DWORD errors = 0;
    COMSTAT status{};
    if (hungUp_ || !::ClearCommError(static_cast<HANDLE>(handle_), &errors, &status)) return 0;
    return status.cbOutQue;
}

std::size_t WinSerialLine::readSome(std::uint8_t* buf, std::size_t max, Duration timeout) {
    if (hungUp_ || max == 0) return 0;
    // The receive queue is looked at until a byte is there or the wait is
    // over; ReadFile is asked only for bytes already received, so it never
    // waits longer than the caller's slice.
    const auto deadline = SteadyClock::now() + timeout;
    long queued = Queued();
    while (queued == 0 && SteadyClock::now() < deadline) {
        ::Sleep(1);
        queued = Queued();
    }
    if (queued <= 0) return 0;
    DWORD got = 0;
    const DWORD want =
        static_cast<DWORD>(std::min<std::size_t>(max, static_cast<std::size_t>(queued)));
    if (!::ReadFile(static_cast<HANDLE>(handle_), buf, want, &got, nullptr)) {
        Fail(::GetLastError());
        return 0;
    }
    return got;
}

}  // namespace vantrel
