/*
 * Decides which file a write to a path should replace. ResolveFileTarget follows links either to a
 * regular file with a name of its own or to the name a dangling link chain would create. It
 * refuses folders, devices, pipes and sockets. CreateFileBeside opens a new, uniquely named file
 * next to that target, and CheckFileTarget uses it as a probe that is created and removed at once.
 */
#include "platform/FileTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace vantrel {

namespace {

// How many links a path may pass through, as the system counts them.
constexpr int kMostLinks = 40;

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "something else";
}

// throughLink picks the wording: a link to a folder gives "it leads to a folder, not a regular
// file; nothing was written to it".
std::string NotAFile(mode_t mode, bool throughLink) {
    return std::string(throughLink ? "it leads to " : "it is ") + KindOf(mode) +
           ", not a regular file; nothing was written to it";
}

// "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".".
std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Where a link that leads nowhere yet would have its file: the last name
// of the chain, which a write creates.
std::optional<std::string> EndOfDanglingLinks(const std::string& path, std::string& error) {
    std::string current = path;
    // At most kMostLinks hops are followed, so a loop of links ends with ELOOP instead of running
    // forever.
    for (int hops = 0; hops < kMostLinks; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            // The first name in the chain that does not exist is where the write would create the
            // file.
            if (errno == ENOENT) return current;
            error = std::strerror(errno);
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) break;  // it appeared meanwhile: look again from the start
        char target[PATH_MAX];
        // readlink adds no terminator, so the target is taken by its returned length.
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n < 0) {
            error = std::strerror(errno);
            return std::nullopt;
        }
        const std::string next(target, static_cast<std::size_t>(n));
        // A relative target is read from the link's own folder: a link "/d/l" pointing to "t" goes
        // on at "/d/t".
        current = next.front() == '/' ? next : Folder(current) + "/" + next;
    }
    errno = ELOOP;
    error = std::strerror(ELOOP);
    return std::nullopt;
}

}  // namespace

std::optional<FileTarget> ResolveFileTarget(const std::string& path, std::string& error) {
    if (path.empty()) {
        errno = ENOENT;
        error = std::strerror(ENOENT);
        return std::nullopt;
    }
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) {
        // A missing path is a new file, with no mode to keep.
        if (errno == ENOENT) return FileTarget{path, std::nullopt};
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISREG(own.st_mode)) return FileTarget{path, own.st_mode & 0777};
    if (!S_ISLNK(own.st_mode)) {
        error = NotAFile(own.st_mode, false);
        // errno is cleared because error holds a message of this program's own rather than a
        // system one.
        errno = 0;
        return std::nullopt;
    }
    struct stat end {};
    // stat follows the whole chain, so ENOENT here means some link along it points nowhere.
    if (::stat(path.c_str(), &end) != 0) {
        if (errno != ENOENT) {
            error = std::strerror(errno);
            return std::nullopt;
        }
        auto last = EndOfDanglingLinks(path, error);
        if (!last) return std::nullopt;
        return FileTarget{*last, std::nullopt};
    }
    if (!S_ISREG(end.st_mode)) {
        error = NotAFile(end.st_mode, true);
        errno = 0;
        return std::nullopt;
    }
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string resolved(real);
    std::free(real);
    // What the system names the file must itself be that regular file (a
    // deleted file open elsewhere has no name to replace).
    struct stat named {};
    if (::lstat(resolved.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
        named.st_ino != end.st_ino || named.st_dev != end.st_dev) {
        error = "it leads to a file that has no name of its own; nothing was written to it";
        errno = 0;
        return std::nullopt;
    }
    return FileTarget{resolved, end.st_mode & 0777};
}

// The process id and a per-process counter keep names apart. For example, "/d/log.csv" becomes
// "/d/log.csv.tmp.1234.0" for process 1234, then ends in ".1" on the next call.
std::string TempNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + ".tmp." + std::to_string(::getpid()) + "." +
           std::to_string(counter.fetch_add(1));
}

int CreateFileBeside(const std::string& target, mode_t mode, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TempNameBeside(target);
        // A new name only: never a file, link or device that is there already.
        const int fd =
            ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a name clash retries; any other failure returns -1 at once with errno set by open,
        // and tempPath holds the last name tried.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool CheckFileTarget(const std::string& path, std::string& error) {
    const auto target = ResolveFileTarget(path, error);
    if (!target) return false;
    std::string probe;
    // The probe proves a new file can be created in the target's folder; it is closed and removed
    // straight away.
    const int fd = CreateFileBeside(target->path, 0600, probe);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace vantrel
