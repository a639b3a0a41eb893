#include "platform/TextFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/FileTarget.h"

namespace vantrel {

namespace {

// Reads what `fd` gives until its end. A pipe or terminal (opened without
// blocking) is waited for at most `idleLimit` at a time, so a pipe that no
// program writes to ends in an error instead of a hang.
bool ReadAll(int fd, bool waitForData, std::chrono::milliseconds idleLimit, std::string& text,
             std::string& error) {
    std::array<char, 8192> buffer{};
    for (;;) {
        if (waitForData) {
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(idleLimit.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) {
                error = std::strerror(errno);
                return false;
            }
            if (ready == 0) {
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, "%.1f",
                              static_cast<double>(idleLimit.count()) / 1000.0);
                error = std::string("nothing arrived from it for ") + seconds +
                        " s (a pipe that no program writes to?)";
                return false;
            }
        }
        // Everything there is now; back to waiting when a pipe runs dry.
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && waitForData && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (n < 0) {
                error = std::strerror(errno);
                return false;
            }
            if (n == 0) return true;
            text.append(buffer.data(), static_cast<std::size_t>(n));
            if (text.size() > kMaxTextFileSize) {
                error = "file too large";
                return false;
            }
        }
    }
}

bool WriteAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file in `folder` that has no name yet, so that nothing of it is left
// on disk when the program dies before the file is complete; -1 where the
// file system (or a system without /proc) cannot make or later name one.
int CreateUnnamedFileIn(const std::string& folder, mode_t mode) {
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) != 0) return -1;
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
    (void)folder;
    (void)mode;
    return -1;
#endif
}

// Gives the unnamed file `fd` a new name of its own beside `target`; false
// with errno set.
bool NameUnnamedFile(int fd, const std::string& target, std::string& tempPath) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TempNameBeside(target);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempPath.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

bool ReadTextFile(const std::string& path, std::string& text, std::string& error,
                  std::chrono::milliseconds idleLimit) {
    text.clear();
    // Not blocking: opening a pipe with no writer would otherwise wait for
    // one forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "it is a folder, not a file";
        ::close(fd);
        return false;
    }
    const bool ok = ReadAll(fd, !S_ISREG(st.st_mode), idleLimit, text, error);
    ::close(fd);
    if (!ok) text.clear();
    return ok;
}

bool WriteTextFile(const std::string& path, std::string_view text, std::string& error,
                   mode_t newFileMode) {
    const auto target = ResolveFileTarget(path, error);
    if (!target) return false;
    // The new contents go to a file without a name while they are written,
    // so a crash or a kill in the middle leaves nothing behind; the file is
    // named only once it is whole and on disk. Where the file system cannot
    // do that, the file is written under its temporary name from the start.
    std::string temp;
    bool named = false;
    int fd = CreateUnnamedFileIn(FolderOf(target->path), newFileMode);
    if (fd < 0) {
        fd = CreateFileBeside(target->path, newFileMode, temp);
        named = true;
    }
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    int err = 0;
    if (target->mode && ::fchmod(fd, *target->mode) != 0) err = errno;
    if (err == 0 && !WriteAll(fd, text)) err = errno;
    // The data must be on disk before the rename makes it the file.
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (err == 0 && !named) {
        if (NameUnnamedFile(fd, target->path, temp))
            named = true;
        else
            err = errno;
    }
    // Closed also after a failure, so no descriptor is left behind.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(temp.c_str(), target->path.c_str()) != 0) err = errno;
    if (err != 0) {
        if (named) ::unlink(temp.c_str());
        error = std::strerror(err);
        errno = err;
        return false;
    }
    return true;
}

}  // namespace vantrel
