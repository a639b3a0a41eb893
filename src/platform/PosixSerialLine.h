#pragma once
// A real tty (serial adapter, on-board UART or pseudo-terminal) as the line
// behind CSerialPort: raw 8N1, no flow control, opened exclusively, every
// wait done with poll() and bounded.
#include <memory>
#include <string>

#include "platform/SerialLine.h"

namespace vantrel {

class PosixSerialLine final : public SerialLine {
public:
    // Opens `path` for this program alone. On failure returns null and sets
    // `err`: ENOTTY for anything that is not a terminal device, EBUSY when
    // another descriptor (of any process, root's included) holds the port.
    static std::unique_ptr<PosixSerialLine> Open(const std::string& path, int& err);

    ~PosixSerialLine() override;
    PosixSerialLine(const PosixSerialLine&) = delete;
    PosixSerialLine& operator=(const PosixSerialLine&) = delete;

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
    PosixSerialLine(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    // Records a failure; EIO means the device has gone.
    void Fail(int err);

    int fd_;
    std::string path_;
    bool hungUp_ = false;
    int lastError_ = 0;
};

}  // namespace vantrel
