/*
 * Reads text values from registry keys named by a path whose first part is one of four predefined
 * roots. SplitKeyPath turns such a path into a root handle and a wide subkey path; TextValues
 * builds on it, opens the key read-only, walks its values by index and keeps only REG_SZ ones as
 * narrow (name, text) pairs. Nothing is kept between calls.
 */
#include "platform/win/WinRegistry.h"

#include <windows.h>

#include <array>
#include <cctype>

#include "platform/win/WinText.h"

namespace vantrel::win {

bool SplitKeyPath(const std::string& key, void*& root, std::wstring& subKey) {
    static const std::array<std::pair<const char*, HKEY>, 4> kRoots{{
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", HKEY_USERS},
    }};
    const std::size_t slash = key.find('\\');
    // The root is matched without regard to case, and a path with no backslash names the root
    // itself: "hkey_users" gives HKEY_USERS with an empty subkey.
    std::string first = key.substr(0, slash);
    for (char& c : first) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& [name, handle] : kRoots) {
        if (first != name) continue;
        root = handle;
        subKey = slash == std::string::npos ? std::wstring() : Widen(key.substr(slash + 1));
        return true;
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> TextValues(const std::string& key) {
    std::vector<std::pair<std::string, std::string>> values;
    void* root = nullptr;
    std::wstring subKey;
    // A path with an unknown root yields an empty list, the same as a key that cannot be opened.
    if (!SplitKeyPath(key, root, subKey)) return values;
    HKEY handle = nullptr;
    if (::RegOpenKeyExW(static_cast<HKEY>(root), subKey.c_str(), 0, KEY_READ, &handle) !=
        ERROR_SUCCESS)
        return values;
    for (DWORD index = 0;; ++index) {
        // The buffers are made afresh on each pass because RegEnumValueW overwrites the lengths; a
        // value too large for them fails with ERROR_MORE_DATA and is skipped.
        std::array<wchar_t, 16384> name{};
        std::array<wchar_t, 1024> data{};
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataBytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        DWORD type = 0;
        const LONG rc = ::RegEnumValueW(handle, index, name.data(), &nameLength, nullptr, &type,
                                        reinterpret_cast<BYTE*>(data.data()), &dataBytes);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        // Only ERROR_NO_MORE_ITEMS ends the walk; any other failure skips just that index.
        if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
        // dataBytes counts the stored terminators too: "COM5" stored as 10 bytes gives 5
        // characters, trimmed to 4 below.
        std::wstring text(data.data(), dataBytes / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        values.emplace_back(Narrow(std::wstring(name.data(), nameLength)), Narrow(text));
    }
    ::RegCloseKey(handle);
    return values;
}

}  // namespace vantrel::win
