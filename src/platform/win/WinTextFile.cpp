// Whole small files on Windows: read at once; written to a new file beside
// the old one, flushed to disk, then moved over it in one step.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/FileTarget.h"
#include "platform/TextFile.h"
#include "platform/win/WinText.h"

namespace vantrel {

bool ReadTextFile(const std::string& path, std::string& text, std::string& error,
                  std::chrono::milliseconds) {
    text.clear();
    // The share flags let other programs keep the file open for writing or deleting while it is
    // read. FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder as well, so the folder check
    // below can name that case.
    HANDLE handle = ::CreateFileW(win::Widen(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        error = std::strerror(win::ErrnoFromWin32(code));
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            error = std::strerror(ENOENT);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::CloseHandle(handle);
        error = "it is a folder, not a file";
        return false;
    }
    // Only disk files are read: a device name (COM1, CON) could wait forever.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        error = "it is a device, not a file";
        return false;
    }
    // The file is read in 8 KiB pieces until ReadFile reports zero bytes, which marks the end of
    // the file.
    std::array<char, 8192> buffer{};
    bool ok = true;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            error = win::Win32ErrorText(::GetLastError());
            ok = false;
            break;
        }
        if (got == 0) break;
        text.append(buffer.data(), got);
        // The limit is checked after each piece, so at most one piece beyond kMaxTextFileSize is
        // held before the read stops.
        if (text.size() > kMaxTextFileSize) {
            error = "file too large";
            ok = false;
            break;
        }
    }
    ::CloseHandle(handle);
    // On any failure the partial text is discarded, so the caller gets all of the file or none of
    // it.
    if (!ok) text.clear();
    return ok;
}

bool WriteTextFile(const std::string& path, std::string_view text, std::string& error,
                   mode_t newFileMode) {
    // ResolveFileTarget gives the path to write and, for an existing file, its mode. The new file
    // keeps that mode, or takes newFileMode when there is none.
    const auto target = ResolveFileTarget(path, error);
    if (!target) return false;
    std::string temp;
    const int fd = CreateFileBeside(target->path, target->mode.value_or(newFileMode), temp);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    int err = 0;
    std::size_t done = 0;
    while (err == 0 && done < text.size()) {
        // _write takes an unsigned count, so the text goes out in pieces of at most 1 MiB (1 << 20
        // bytes).
        const std::size_t chunk = std::min<std::size_t>(text.size() - done, 1 << 20);
        const int n = ::_write(fd, text.data() + done, static_cast<unsigned>(chunk));
        // A write that returns 0 counts as a full disk, so the loop cannot spin without making
        // progress.
        if (n < 0)
            err = errno;
        else if (n == 0)
            err = ENOSPC;
        else
            done += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the move makes it the file.
    if (err == 0 && ::_commit(fd) != 0) err = errno;
    // A close error is kept only when there was no earlier one, so the first failure is the one
    // reported.
    if (::_close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && !::MoveFileExW(win::Widen(temp).c_str(), win::Widen(target->path).c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        err = win::ErrnoFromWin32(::GetLastError());
    // On any failure the temporary file is removed, and errno is set to the same code for callers
    // that read it.
    if (err != 0) {
        ::_wunlink(win::Widen(temp).c_str());
        error = std::strerror(err);
        errno = err;
        return false;
    }
    return true;
}

}  // namespace vantrel
