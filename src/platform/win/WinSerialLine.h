#pragma once
// A Windows COM port as the line behind CSerialPort: raw 8N1, no flow
// control, DTR and RTS on, opened for this program alone. Every wait is
// bounded and short, so that the window keeps running between slices.
#include <memory>
#include <string>

#include "platform/SerialLine.h"

namespace vantrel {

class WinSerialLine final : public SerialLine {
public:
    // The fixed line timeouts, in milliseconds: a read returns what has
    // arrived at once and waits at most kReadTotalConstant for a first byte;
    // a write may take kWriteTotalConstant plus kWritePerByte for each byte.
    static constexpr unsigned long kReadTotalConstant = 500;
    static constexpr unsigned long kWritePerByte = 1000;
    static constexpr unsigned long kWriteTotalConstant = 1000;

    // "COM5", "com5" or "\\.\COM5": the device name every COM port is
    // reachable by, COM10 and up included.
    static std::string DeviceName(const std::string& port);

    // Opens the port exclusively. On failure returns null and sets `err` to
    // the errno the POSIX line gives for the same cause: ENOENT when there
    // is no such port, EBUSY when another program holds it.
    static std::unique_ptr<WinSerialLine> Open(const std::string& port, int& err);

    ~WinSerialLine() override;
    WinSerialLine(const WinSerialLine&) = delete;
    WinSerialLine& operator=(const WinSerialLine&) = delete;

    ConfigureResult configure(int baud) override;
    void setDtr(bool asserted) override;
    void purgeInput() override;
    void purge() override;
    std::size_t write(const std::uint8_t* data, std::size_t len) override;
    std::size_t readSome(std::uint8_t* buf, std::size_t max, Duration timeout) override;
    std::size_t outputPending() const override;
    bool hungUp() const override { return hungUp_; }
    int lastError() const override { return lastError_; }

    const std::string& path() const { return path_; }

private:
    WinSerialLine(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    // Records a failed system call (its Win32 error code); a port that went
    // away counts as hung up.
    void Fail(unsigned long win32Error);
    // Bytes waiting in the receive queue, or -1 when the port cannot say.
    long Queued();

    void* handle_;
    std::string path_;
    bool hungUp_ = false;
    int lastError_ = 0;
};

}  // namespace vantrel
