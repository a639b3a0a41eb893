// A client killed while it holds the simulator's port must not lock everyone
// else out: the tty's exclusive flag outlives the client because the server
// keeps the slave open. Root ignores that flag, so the later client opens the
// port as an ordinary user (nobody), in a child process.
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/PosixSerialLine.h"
#include "sim/PtyServer.h"
#include "sim/ScriptedInstrument.h"

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr uid_t kNobody = 65534;

// Exit status of a finished child; -1 if it did not exit normally.
int ExitStatusOf(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Opens `path` through PosixSerialLine as nobody, in a child, retrying on
// EBUSY until `patience` has passed. Returns 0 once open, else the errno of
// the last attempt (or 255 if the child could not become nobody).
int OpenAsNobody(const std::string& path, std::chrono::milliseconds patience) {
    const pid_t pid = ::fork();
    if (pid < 0) return errno;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(255);
        const auto deadline = SteadyClock::now() + patience;
        for (;;) {
            int err = 0;
            if (vantrel::PosixSerialLine::Open(path, err)) ::_exit(0);
            if (err != EBUSY || SteadyClock::now() >= deadline) ::_exit(err & 0xFF);
            std::this_thread::sleep_for(20ms);
        }
    }
    return ExitStatusOf(pid);
}

// A child that opens the port, says so on a pipe and waits to be killed.
class ClientProcess {
public:
    explicit ClientProcess(const std::string& path) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            int err = 0;
            auto line = vantrel::PosixSerialLine::Open(path, err);
            const char status = line ? 'y' : 'n';
            [[maybe_unused]] const ssize_t n = ::write(ready[1], &status, 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        pollfd p{ready[0], POLLIN, 0};
        char status = 'n';
        if (pid_ > 0 && ::poll(&p, 1, 5000) == 1 && ::read(ready[0], &status, 1) == 1)
            opened_ = status == 'y';
        ::close(ready[0]);
    }
    ~ClientProcess() { kill(); }
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    bool opened() const { return opened_; }
    // SIGKILL: the client gets no chance to clear anything.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ExitStatusOf(pid_);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool opened_ = false;
};

TEST(PtyServerDeadClientTest, KilledClientLeavesThePortFreeForTheNextUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to open the port as another user";
    auto instrument = std::make_shared<vantrel::sim::ScriptedInstrument>();
    vantrel::sim::PtyServer server(instrument);
    ASSERT_EQ(server.start(), 0);
    const std::string path = server.slavePath();
    ::chmod(path.c_str(), 0666);
    if (OpenAsNobody(path, 0ms) != 0) GTEST_SKIP() << "nobody cannot open " << path;

    ClientProcess client(path);
    ASSERT_TRUE(client.opened());
    // A live client keeps the port, however long it stays: the server leaves
    // its flag alone over several checks.
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(OpenAsNobody(path, 0ms), EBUSY);

    // The server clears the flag at its next check (every 250 ms); the next
    // user keeps trying until then, however long a busy machine makes it.
    client.kill();
    EXPECT_EQ(OpenAsNobody(path, 10000ms), 0);
}

}  // namespace
