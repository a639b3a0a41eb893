// Where a file the program writes may go, on Windows: a regular file or a
// new name; a folder or a device name (NUL, COM1) is refused and left alone.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/FileTarget.h"
#include "platform/win/WinText.h"

namespace vantrel {

// Returns the place a write may go: a missing file comes back with no mode, so the writer creates
// it new; an existing disk file comes back with a mode taken from its read-only attribute. An
// empty path, a folder, a device or a failed lookup gives none, with the reason in `error`.
std::optional<FileTarget> ResolveFileTarget(const std::string& path, std::string& error) {
    if (path.empty()) {
        errno = ENOENT;
        error = std::strerror(ENOENT);
        return std::nullopt;
    }
    const DWORD attributes = ::GetFileAttributesW(win::Widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        // Only a missing file counts as a new name; a missing folder on the way is a different
        // error code and is refused below.
        if (code == ERROR_FILE_NOT_FOUND) return FileTarget{path, std::nullopt};
        errno = win::ErrnoFromWin32(code);
        error = win::Win32ErrorText(code);
        return std::nullopt;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        error = "it is a folder, not a regular file; nothing was written to it";
        // No system call failed here, so errno is cleared and the reason lives only in `error`.
        errno = 0;
        return std::nullopt;
    }
    // A device name answers with attributes too; only a disk file is one.
    HANDLE handle = ::CreateFileW(win::Widen(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A path that cannot be opened even with no access rights is reported as a device too.
    const bool disk = handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_DISK;
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    if (!disk) {
        error = "it is a device, not a regular file; nothing was written to it";
        errno = 0;
        return std::nullopt;
    }
    // The read-only attribute is the only permission Windows shows here, so it is mapped to 0444
    // or 0644.
    const bool readOnly = attributes & FILE_ATTRIBUTE_READONLY;
    return FileTarget{path, static_cast<mode_t>(readOnly ? 0444 : 0644)};
}

// Example: "log.txt" from process 4120 gives "log.txt.tmp.4120.0" first; the process id keeps
// processes apart and the atomic counter keeps this process's threads apart.
std::string TempNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + ".tmp." + std::to_string(::_getpid()) + "." +
           std::to_string(counter.fetch_add(1));
}

// _O_EXCL means an existing file is never opened; up to 100 fresh names are tried on EEXIST, any
// other error returns at once. A mode without 0200 (say 0444) creates the file read-only.
int CreateFileBeside(const std::string& target, mode_t mode, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TempNameBeside(target);
        const int fd = ::_wopen(win::Widen(tempPath).c_str(),
                                _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                (mode & 0200) ? (_S_IREAD | _S_IWRITE) : _S_IREAD);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Proves the folder takes a new file beside the target by creating and deleting a probe; the
// target itself is never opened for writing.
bool CheckFileTarget(const std::string& path, std::string& error) {
    const auto target = ResolveFileTarget(path, error);
    if (!target) return false;
    std::string probe;
    const int fd = CreateFileBeside(target->path, 0600, probe);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    ::_close(fd);
    ::_wunlink(win::Widen(probe).c_str());
    return true;
}

}  // namespace vantrel
