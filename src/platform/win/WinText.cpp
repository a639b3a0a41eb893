/*
 * Converts text between UTF-8 and UTF-16, and turns Win32 error codes into errno values and
 * readable messages. Each conversion first asks the system for the output length, then converts
 * into a string of exactly that size.
 */
#include "platform/win/WinText.h"

#include <windows.h>

#include <cerrno>

namespace vantrel::win {

std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    // The first call, with no output buffer, only returns how many UTF-16 units the text needs;
    // the second call fills them. Empty input returns before either call.
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    // The same two passes as Widen: the first call yields the UTF-8 byte count, the second writes
    // the bytes.
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                          nullptr, nullptr);
    return out;
}

int ErrnoFromWin32(unsigned long error) {
    // Several Win32 codes share one errno. ERROR_SUCCESS gives 0, and any code not listed falls to
    // EIO.
    switch (error) {
        case ERROR_SUCCESS:
            return 0;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_BAD_UNIT:
            return ENOENT;
        // Windows answers "access denied" for a port another program holds.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY:
            return EBUSY;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_INVALID_PARAMETER:
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION:
            return EINVAL;
        case ERROR_SEM_TIMEOUT:
        case WAIT_TIMEOUT:
            return ETIMEDOUT;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

std::string Win32ErrorText(unsigned long error) {
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // buffer. That is why the pointer's own address is passed as the buffer argument, and why
    // LocalFree must release it.
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer) ::LocalFree(buffer);
    // Trailing CR, LF and spaces are dropped, so the message can be placed inside a line.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    // A code the system has no words for, such as 12345, reads "error 12345".
    if (text.empty()) return "error " + std::to_string(error);
    return Narrow(text);
}

}  // namespace vantrel::win
