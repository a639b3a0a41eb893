#pragma once
// Helpers for the real-time tests: pseudo-terminal pairs, a scratch
// directory, and an environment that points the settings store and the
// port map at it.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/SettingsStore.h"

namespace vantrel::testing {

// A pty whose master end plays the instrument.
struct PtyPair {
    int master = -1;
    int slave = -1;
    std::string path;

    PtyPair() {
        char name[128] = {};
        termios raw{};
        ::cfmakeraw(&raw);
        if (::openpty(&master, &slave, name, &raw, nullptr) == 0) path = name;
    }
    ~PtyPair() {
        closeMaster();
        if (slave >= 0) ::close(slave);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    void closeMaster() {
        if (master >= 0) ::close(master);
        master = -1;
    }
    void send(const std::string& bytes) const {
        [[maybe_unused]] const ssize_t n = ::write(master, bytes.data(), bytes.size());
    }
    // Waits (at most 10 s) until the slave side has `count` bytes to read.
    bool waitForInput(std::size_t count) const {
        for (int i = 0; i < 10000; ++i) {
            int pending = 0;
            if (::ioctl(slave, FIONREAD, &pending) == 0 && pending >= static_cast<int>(count))
                return true;
            ::usleep(1000);
        }
        return false;
    }
    // What the port sent, waiting at most `wait` for the first byte.
    std::string received(std::chrono::milliseconds wait = std::chrono::seconds(10)) const {
        std::string out;
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return out;
        char buf[256];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) out.assign(buf, static_cast<std::size_t>(n));
        return out;
    }
};

// A scratch directory that also holds this test's settings store; the
// environment variables it sets are restored when it goes.
struct ScratchEnvironment {
    std::filesystem::path dir;
    std::string savedPorts;
    bool hadPorts = false;

    explicit ScratchEnvironment(const std::string& name) {
        dir = std::filesystem::temp_directory_path() /
              ("vantrel-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        if (const char* p = std::getenv("VANTREL_PORTS")) {
            hadPorts = true;
            savedPorts = p;
        }
        ::unsetenv("VANTREL_PORTS");
        SettingsStore::ResetUser();
    }
    ~ScratchEnvironment() {
        if (hadPorts) {
            ::setenv("VANTREL_PORTS", savedPorts.c_str(), 1);
        } else {
            ::unsetenv("VANTREL_PORTS");
        }
        SettingsStore::ResetUser();
        std::filesystem::remove_all(dir);
    }
    void setPorts(const std::string& value) const { ::setenv("VANTREL_PORTS", value.c_str(), 1); }
};

inline double MillisecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace vantrel::testing
