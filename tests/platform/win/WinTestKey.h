#pragma once
// A registry key of the running test's own under HKEY_CURRENT_USER\Software,
// named after the process, and gone (with everything under it) when the
// test ends; the settings store of the test lives there.
#include <gtest/gtest.h>
#include <process.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/SettingsStore.h"
#include "platform/win/WinText.h"

class WinTestKey {
public:
    WinTestKey()
        : subKey_("Software\\VantrelTest-" + std::to_string(::_getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()),
          path_("HKEY_CURRENT_USER\\" + subKey_) {
        Remove();
        ::_putenv_s("VANTREL_SETTINGS_KEY", path_.c_str());
        vantrel::SettingsStore::ResetUser();
    }
    ~WinTestKey() {
        ::_putenv_s("VANTREL_SETTINGS_KEY", "");
        vantrel::SettingsStore::ResetUser();
        Remove();
    }
    WinTestKey(const WinTestKey&) = delete;
    WinTestKey& operator=(const WinTestKey&) = delete;

    // "HKEY_CURRENT_USER\Software\VantrelTest-..."
    const std::string& path() const { return path_; }

    // Sets a value of any type under `sub` (created when missing).
    void SetRaw(const std::string& sub, const std::string& name, DWORD type, const void* data,
                DWORD size) const {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, vantrel::win::Widen(Under(sub)).c_str(), 0,
                                    nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(::RegSetValueExW(key, vantrel::win::Widen(name).c_str(), 0, type,
                                   static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        ::RegCloseKey(key);
    }
    void SetText(const std::string& sub, const std::string& name, const std::wstring& text) const {
        SetRaw(sub, name, REG_SZ, text.c_str(),
               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    void DeleteValue(const std::string& sub, const std::string& name) const {
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, vantrel::win::Widen(Under(sub)).c_str(),
                             vantrel::win::Widen(name).c_str());
    }
    // The type and bytes of a value as the registry holds it; type 0 when
    // it is not there.
    std::pair<DWORD, std::string> Raw(const std::string& sub, const std::string& name) const {
        DWORD type = 0;
        DWORD size = 0;
        const std::wstring key = vantrel::win::Widen(Under(sub));
        const std::wstring value = vantrel::win::Widen(name);
        if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str(), RRF_RT_ANY | RRF_NOEXPAND,
                           &type, nullptr, &size) != ERROR_SUCCESS)
            return {0, {}};
        std::string bytes(size, '\0');
        ::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str(), RRF_RT_ANY | RRF_NOEXPAND,
                       &type, bytes.data(), &size);
        bytes.resize(size);
        return {type, bytes};
    }

private:
    std::string Under(const std::string& sub) const {
        return sub.empty() ? subKey_ : subKey_ + "\\" + sub;
    }
    void Remove() const {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, vantrel::win::Widen(subKey_).c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, vantrel::win::Widen(subKey_).c_str());
    }

    std::string subKey_;
    std::string path_;
};
