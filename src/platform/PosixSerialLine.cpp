#include "platform/PosixSerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/SystemErrorText.h"

namespace vantrel {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Waits for `events` on fd for at most `timeout` (never negative, never
// infinite). Returns the revents, 0 on timeout.
short WaitFor(int fd, short events, Duration timeout) {
    if (timeout.count() < 0) timeout = Duration{0};
    pollfd p{fd, events, 0};
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    timespec ts{static_cast<time_t>(secs.count()),
                static_cast<long>((timeout - secs).count()) * 1000L};
    for (;;) {
        const int rc = ::ppoll(&p, 1, &ts, nullptr);
        if (rc > 0) return p.revents;
        if (rc == 0) return 0;
        if (errno != EINTR) return POLLERR;
    }
}

// Modem-control ioctls do not exist on pseudo-terminals; that is no error.
bool ModemControlMissing(int err) {
    return err == ENOTTY || err == EINVAL;
}

// The termios constant for a bit rate; false for a rate the standard table
// does not have.
bool SpeedFor(int baud, speed_t& speed) {
    static constexpr std::array<std::pair<int, speed_t>, 11> kSpeeds{{
        {300, B300},
        {600, B600},
        {1200, B1200},
        {1800, B1800},
        {2400, B2400},
        {4800, B4800},
        {9600, B9600},
        {19200, B19200},
        {38400, B38400},
        {57600, B57600},
        {115200, B115200},
    }};
    for (const auto& [rate, constant] : kSpeeds) {
        if (rate == baud) {
            speed = constant;
            return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<PosixSerialLine> PosixSerialLine::Open(const std::string& path, int& err) {
    err = 0;
    // Refuse anything but a character device before opening it: opening a
    // FIFO or a file by mistake must have no side effects.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        err = errno;
    } else if (!S_ISCHR(st.st_mode)) {
        err = ENOTTY;
    }
    int fd = -1;
    if (err == 0) {
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) err = errno;
    }
    if (fd >= 0 && !::isatty(fd)) err = ENOTTY;
    // TIOCEXCL keeps other users out but not root; the lock keeps out every
    // program that takes it, this one included, whoever runs it.
    if (fd >= 0 && err == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        err = (errno == EWOULDBLOCK) ? EBUSY : errno;
    if (fd >= 0 && err == 0 && ::ioctl(fd, TIOCEXCL) != 0) err = errno;
    if (err != 0) {
        if (fd >= 0) ::close(fd);
        NoteFailedOpenPath(path);
        return nullptr;
    }
    return std::unique_ptr<PosixSerialLine>(new PosixSerialLine(fd, path));
}

PosixSerialLine::~PosixSerialLine() {
    // The exclusive flag belongs to the tty, not to this descriptor: clear it
    // so that the next program (or a pty server holding the other end open)
    // can use the port again.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
}

void PosixSerialLine::Fail(int err) {
    lastError_ = err;
    if (err == EIO || err == ENXIO || err == ENODEV) hungUp_ = true;
}

ConfigureResult PosixSerialLine::configure(int baud) {
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) {
        Fail(errno);
        return ConfigureResult::GetStateFailed;
    }
    speed_t speed = 0;
    if (!SpeedFor(baud, speed)) {
        lastError_ = EINVAL;
        return ConfigureResult::SettingsRefused;
    }
    t.c_iflag &=
        ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    // With O_NONBLOCK an empty line reads as EAGAIN (VMIN 0 would read as 0,
    // which is indistinguishable from a hang-up); poll() does the waiting.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0) {
        lastError_ = EINVAL;
        return ConfigureResult::SettingsRefused;
    }
    if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
        Fail(errno);
        return ConfigureResult::SetStateFailed;
    }
    int bits = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd_, TIOCMBIS, &bits) != 0 && !ModemControlMissing(errno)) {
        Fail(errno);
        return ConfigureResult::SetStateFailed;
    }
    return ConfigureResult::Ok;
}

void PosixSerialLine::setDtr(bool asserted) {
    int bits = TIOCM_DTR;
    if (::ioctl(fd_, asserted ? TIOCMBIS : TIOCMBIC, &bits) != 0 && !ModemControlMissing(errno))
        Fail(errno);
}

void PosixSerialLine::purgeInput() {
    if (::tcflush(fd_, TCIFLUSH) != 0) Fail(errno);
}

void PosixSerialLine::purge() {
    if (::tcflush(fd_, TCIOFLUSH) != 0) Fail(errno);
}

std::size_t PosixSerialLine::write(const std::uint8_t* data, std::size_t len) {
    if (hungUp_) return 0;
    // As long as a write may take: 1 s plus 1 s per byte.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(1000) +
                          std::chrono::milliseconds(1000) * static_cast<long>(len);
    std::size_t done = 0;
    while (done < len) {
        const ssize_t n = ::write(fd_, data + done, len - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            Fail(errno);
            break;
        }
        const auto left = std::chrono::duration_cast<Duration>(deadline - SteadyClock::now());
        if (left.count() <= 0) {
            lastError_ = ETIMEDOUT;
            break;
        }
        const short revents = WaitFor(fd_, POLLOUT, left);
        if (revents & (POLLHUP | POLLERR | POLLNVAL)) {
            Fail(EIO);
            break;
        }
    }
    return done;
}

std::size_t PosixSerialLine::outputPending() const {
    int queued = 0;
    if (hungUp_ || ::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
    return static_cast<std::size_t>(queued);
}

std::size_t PosixSerialLine::readSome(std::uint8_t* buf, std::size_t max, Duration timeout) {
    if (hungUp_ || max == 0) return 0;
    const short revents = WaitFor(fd_, POLLIN, timeout);
    if (revents == 0) return 0;
    std::size_t got = 0;
    while (got < max) {
        const ssize_t n = ::read(fd_, buf + got, max - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        // read() == 0 on a tty is a hang-up; EIO is the unplugged adapter
        // or the closed pty master.
        Fail(n == 0 ? EIO : errno);
        break;
    }
    if (got == 0 && (revents & (POLLHUP | POLLERR | POLLNVAL))) Fail(EIO);
    return got;
}

}  // namespace vantrel
