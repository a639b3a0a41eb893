#include "platform/win/WinShellOpen.h"

#include <windows.h>
// The shell API after windows.h.
#include <shellapi.h>

#include <array>
#include <cctype>

#include "platform/win/WinText.h"

namespace vantrel::win {
namespace {

bool ShellOpen(const std::string& target) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // No error boxes of the shell's own: the caller tells the user.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    const std::wstring file = Widen(target);
    info.lpFile = file.c_str();
    info.lpParameters = nullptr;
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExW(&info) != FALSE;
}

bool StartsWithScheme(const std::string& url, const std::string& scheme) {
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

}  // namespace

bool ShellOpenLink(const std::string& url) {
    static const std::array<const char*, 3> kSchemes{"http://", "https://", "mailto:"};
    bool known = false;
    for (const char* scheme : kSchemes) known = known || StartsWithScheme(url, scheme);
    // Control characters (a line break, a quote's escape) never reach the shell.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == '"') known = false;
    return known && ShellOpen(url);
}

bool ShellOpenFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
    if (path.empty() || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    return ShellOpen(path);
}

}  // namespace vantrel::win
