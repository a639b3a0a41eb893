// The settings store in the registry: the program's key under
// HKEY_CURRENT_USER (Software, Vantrel) and its subkeys hold the same keys
// and binary values as the settings file on other systems. A value of
// another type than binary (one edited by hand, say) reads as absent and is
// replaced by the next write.
#include <windows.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <tuple>

#include "platform/SettingsStore.h"
#include "platform/win/WinRegistry.h"
#include "platform/win/WinText.h"

namespace vantrel {
namespace {

// The program's own key, as the keys the program uses name it; a store
// kept elsewhere (the tests') stands in for it.
constexpr const char* kProgramKey = "HKEY_CURRENT_USER\\Software\\Vantrel";
// Nothing the program keeps is near this size; a larger value is no value
// of ours.
constexpr DWORD kMostValueBytes = 64 * 1024;

std::unique_ptr<SettingsStore>& UserStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

bool StartsWithKey(const std::string& key, const std::string& prefix) {
    if (key.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(key[i])) !=
            std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return key.size() == prefix.size() || key[prefix.size()] == '\\';
}

// An open registry key, closed when it goes.
class Key {
public:
    Key() = default;
    ~Key() {
        if (handle_) ::RegCloseKey(handle_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY* out() { return &handle_; }
    HKEY get() const { return handle_; }

private:
    HKEY handle_ = nullptr;
};

}  // namespace

std::string NormaliseKeyPath(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '/') c = '\\';
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

// VANTREL_SETTINGS_KEY moves the whole store to another key (the tests run
// in a key of their own); otherwise the program's key.
std::string SettingsStore::DefaultPath() {
    if (const char* key = std::getenv("VANTREL_SETTINGS_KEY"); key && *key)
        return NormaliseKeyPath(key);
    return kProgramKey;
}

SettingsStore& SettingsStore::User() {
    auto& store = UserStore();
    if (!store) store = std::make_unique<SettingsStore>(DefaultPath());
    return *store;
}

void SettingsStore::ResetUser() {
    UserStore().reset();
}

namespace {

// Where a key the program names lives in the registry: keys under the
// program's key move with the store; others are taken as they are.
bool Locate(const std::string& storeKey, const std::string& key, HKEY& root, std::wstring& subKey) {
    std::string path = NormaliseKeyPath(key);
    if (StartsWithKey(path, kProgramKey))
        path = storeKey + path.substr(std::string(kProgramKey).size());
    void* handle = nullptr;
    if (!win::SplitKeyPath(path, handle, subKey)) return false;
    root = static_cast<HKEY>(handle);
    return true;
}

bool OpenKey(const std::string& storeKey, const std::string& key, REGSAM access, Key& out,
             LONG& rc) {
    HKEY root = nullptr;
    std::wstring subKey;
    if (!Locate(storeKey, key, root, subKey)) {
        rc = ERROR_PATH_NOT_FOUND;
        return false;
    }
    rc = ::RegOpenKeyExW(root, subKey.c_str(), 0, access, out.out());
    return rc == ERROR_SUCCESS;
}

bool CreateKey(const std::string& storeKey, const std::string& key, Key& out, LONG& rc) {
    HKEY root = nullptr;
    std::wstring subKey;
    if (!Locate(storeKey, key, root, subKey)) {
        rc = ERROR_PATH_NOT_FOUND;
        return false;
    }
    rc = ::RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_READ | KEY_WRITE, nullptr, out.out(), nullptr);
    return rc == ERROR_SUCCESS;
}

// A binary value of ours, or none for a missing, foreign or oversized one.
std::optional<SettingsStore::Bytes> BinaryValue(HKEY key, const std::wstring& name) {
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_BINARY || size > kMostValueBytes)
        return std::nullopt;
    SettingsStore::Bytes bytes(size);
    if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, bytes.data(), &size) !=
            ERROR_SUCCESS ||
        type != REG_BINARY)
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

// errno and words for a write the registry refused: EACCES where the key
// may not be written, the system's own words for the cause.
std::pair<int, std::string> SaveFailure(LONG rc) {
    const auto error = static_cast<DWORD>(rc);
    return {error == ERROR_ACCESS_DENIED ? EACCES : win::ErrnoFromWin32(error),
            win::Win32ErrorText(error)};
}

}  // namespace

bool SettingsStore::keyExists(const std::string& key) const {
    Key handle;
    LONG rc = 0;
    return OpenKey(path_, key, KEY_READ, handle, rc);
}

bool SettingsStore::createKey(const std::string& key) {
    Key handle;
    LONG rc = 0;
    saveError_ = 0;
    saveErrorText_.clear();
    if (CreateKey(path_, key, handle, rc)) return true;
    std::tie(saveError_, saveErrorText_) = SaveFailure(rc);
    return false;
}

std::optional<SettingsStore::Bytes> SettingsStore::readValue(const std::string& key,
                                                             const std::string& name) const {
    Key handle;
    LONG rc = 0;
    if (!OpenKey(path_, key, KEY_READ, handle, rc)) return std::nullopt;
    return BinaryValue(handle.get(), win::Widen(name));
}

bool SettingsStore::writeValue(const std::string& key, const std::string& name,
                               const Bytes& value) {
    Key handle;
    LONG rc = 0;
    saveError_ = 0;
    saveErrorText_.clear();
    if (CreateKey(path_, key, handle, rc))
        rc = ::RegSetValueExW(handle.get(), win::Widen(name).c_str(), 0, REG_BINARY, value.data(),
                              static_cast<DWORD>(value.size()));
    // The value must be on disk before the write counts as done, as the
    // file store's is.
    if (rc == ERROR_SUCCESS) rc = ::RegFlushKey(handle.get());
    if (rc == ERROR_SUCCESS) return true;
    std::tie(saveError_, saveErrorText_) = SaveFailure(rc);
    return false;
}

bool SettingsStore::deleteValue(const std::string& key, const std::string& name) {
    Key handle;
    LONG rc = 0;
    if (!OpenKey(path_, key, KEY_READ | KEY_WRITE, handle, rc)) return false;
    return ::RegDeleteValueW(handle.get(), win::Widen(name).c_str()) == ERROR_SUCCESS;
}

std::map<std::string, SettingsStore::Bytes> SettingsStore::values(const std::string& key) const {
    std::map<std::string, Bytes> out;
    Key handle;
    LONG rc = 0;
    if (!OpenKey(path_, key, KEY_READ, handle, rc)) return out;
    for (DWORD index = 0;; ++index) {
        std::array<wchar_t, 16384> name{};
        DWORD length = static_cast<DWORD>(name.size());
        rc = ::RegEnumValueW(handle.get(), index, name.data(), &length, nullptr, nullptr, nullptr,
                             nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) continue;
        const std::wstring wide(name.data(), length);
        if (auto bytes = BinaryValue(handle.get(), wide))
            out[win::Narrow(wide)] = std::move(*bytes);
    }
    return out;
}

}  // namespace vantrel
