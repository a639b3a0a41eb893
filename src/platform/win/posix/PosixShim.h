#pragma once
// The POSIX names clash with each other by design (struct sigaction and the
// function sigaction): no warnings for this header's own declarations.
#pragma GCC system_header
// The handful of POSIX calls the journal and the command line make, on the
// Windows runtime's equivalents. Only the Windows build sees this folder, and
// only for the sources that need it (their CMakeLists name it).
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

// Files are binary (no line-end translation) and not inherited; the flags
// with no meaning there are none.
#undef O_CLOEXEC
#define O_CLOEXEC (_O_NOINHERIT | _O_BINARY)
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif

inline int mkdir(const char* path, int /*mode*/) {
    return ::_mkdir(path);
}

inline int fsync(int fd) {
    return ::_commit(fd);
}

// Sizes as the POSIX calls take them (the runtime's take unsigned int).
inline ssize_t write(int fd, const void* buffer, size_t count) {
    return ::_write(fd, buffer, static_cast<unsigned>(count));
}
inline ssize_t read(int fd, void* buffer, size_t count) {
    return ::_read(fd, buffer, static_cast<unsigned>(count));
}

// Moves the file position, which an appending writer does not mind.
inline ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    if (::_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
    return ::_read(fd, buffer, static_cast<unsigned>(count));
}

inline int gethostname(char* name, size_t length) {
    const char* computer = std::getenv("COMPUTERNAME");
    if (!computer || length == 0) return -1;
    size_t i = 0;
    for (; computer[i] && i + 1 < length; ++i) name[i] = computer[i];
    name[i] = '\0';
    return 0;
}

// Interrupts as the console delivers them (Ctrl+C, Ctrl+Break).
struct sigaction {
    void (*sa_handler)(int);
    int sa_mask;
    int sa_flags;
};
inline int sigemptyset(int* set) {
    *set = 0;
    return 0;
}
inline int sigaction(int signal, const struct sigaction* action, struct sigaction*) {
    return std::signal(signal, action->sa_handler) == SIG_ERR ? -1 : 0;
}
