#include "sim/PtyServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace vantrel::sim {
namespace {

// A client that sends without ever reading must not make the queue grow
// without bound.
constexpr std::size_t kMaxQueued = 1 << 20;

// How often the slave is checked for an exclusive flag left by a dead client.
constexpr Duration kExclusiveCheckPeriod = std::chrono::milliseconds(250);

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

PtyServer::PtyServer(std::shared_ptr<Instrument> instrument, int bitRate)
    : instrument_(std::move(instrument)), bitRate_(bitRate), outgoing_(kMaxQueued) {}

PtyServer::~PtyServer() {
    stop();
}

Duration PtyServer::CharTime() const {
    return bitRate_ > 0 ? Duration{10'000'000 / bitRate_} : Duration{0};
}

int PtyServer::start() {
    if (running()) return 0;
    int err = 0;
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) err = errno;
    char name[128] = {};
    if (err == 0 && ::ptsname_r(master_, name, sizeof name) != 0) err = errno;
    if (err == 0) {
        slavePath_ = name;
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0) err = errno;
    }
    termios t{};
    if (err == 0 && ::tcgetattr(slave_, &t) != 0) err = errno;
    if (err == 0) {
        // Raw on the slave side: no echo, no line editing, no CR/LF games.
        ::cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        if (::tcsetattr(slave_, TCSANOW, &t) != 0) err = errno;
    }
    if (err == 0 && ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) err = errno;
    if (err == 0 && ::fcntl(master_, F_SETFL, O_NONBLOCK) != 0) err = errno;
    if (err != 0) {
        stop();
        return err;
    }
    if (bitRate_ > 0) instrument_->lineConfigured(bitRate_);
    stopping_ = false;
    thread_ = std::thread([this] { Serve(); });
    return 0;
}

void PtyServer::stop() {
    if (thread_.joinable()) {
        stopping_ = true;
        const char wake = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &wake, 1);
        thread_.join();
    }
    CloseFd(slave_);
    CloseFd(master_);
    CloseFd(wake_[0]);
    CloseFd(wake_[1]);
    outgoing_.clear();
}

void PtyServer::send(std::string_view bytes, Duration delay) {
    outgoing_.push(bytes, commandArrival_ + delay, CharTime());
}

void PtyServer::ReadCommands() {
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return;  // EAGAIN, or nothing more
        commandArrival_ = SystemClock::instance().now();
        instrument_->receive(std::string_view(buf, static_cast<std::size_t>(n)), commandArrival_,
                             *this);
    }
}

void PtyServer::ReleaseDueBytes() {
    const std::string due = outgoing_.due(SystemClock::instance().now());
    if (due.empty()) return;
    const ssize_t n = ::write(master_, due.data(), due.size());
    // What the slave's buffer cannot take now goes out on a later turn.
    if (n > 0) outgoing_.pop(static_cast<std::size_t>(n));
}

// A client's exclusive flag (TIOCEXCL) belongs to the tty, not to its
// descriptor, and a tty drops it only on its last close. This server holds the
// slave open, so a client killed before it could clear the flag (SIGKILL, a
// crash) would leave every later non-root client with EBUSY. Every live client
// also holds an flock on the slave; a set flag that nobody holds the lock for
// is therefore stale, and is cleared.
//
// The flag is cleared while this server holds the lock itself, so it can never
// strip the flag of a client that is just opening: such a client sets the flag
// only after taking the lock. The cost is a window of a few microseconds in
// which a client opening the port finds it locked and gets EBUSY (it would have
// got EBUSY from the stale flag anyway, unless running as root). A program that
// sets the flag without taking the lock loses its exclusivity within one check.
void PtyServer::ClearStaleExclusiveFlag() {
    int exclusive = 0;
    if (::ioctl(slave_, TIOCGEXCL, &exclusive) != 0 || exclusive == 0) return;
    if (::flock(slave_, LOCK_EX | LOCK_NB) != 0) return;  // a live client has the port
    ::ioctl(slave_, TIOCNXCL);
    ::flock(slave_, LOCK_UN);
}

void PtyServer::Serve() {
    while (!stopping_) {
        const Duration now = SystemClock::instance().now();
        if (now >= nextExclusiveCheck_) {
            ClearStaleExclusiveFlag();
            nextExclusiveCheck_ = now + kExclusiveCheckPeriod;
        }
        // Sleep until a command arrives, the next reply byte is due, the next
        // check of the exclusive flag or stop().
        Duration wake = nextExclusiveCheck_;
        if (!outgoing_.empty()) wake = std::min(wake, outgoing_.nextDue());
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            wake - now + std::chrono::microseconds(999));
        const int timeoutMs = static_cast<int>(std::clamp<long>(ms.count(), 0, 1000));
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, timeoutMs) < 0 && errno != EINTR) break;
        if (fds[1].revents) break;
        if (fds[0].revents & POLLIN) {
            ReadCommands();
        } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            ::poll(nullptr, 0, 10);  // never spin on a line in trouble
        }
        ReleaseDueBytes();
        // The slave's input buffer is full: try again shortly, not at once.
        if (!outgoing_.empty() && outgoing_.nextDue() <= SystemClock::instance().now())
            ::poll(nullptr, 0, 5);
    }
}

}  // namespace vantrel::sim
