/*
 * Maps a root and key path onto one string path in the settings store. Integers are kept as four
 * little-endian bytes and strings as NUL-terminated bytes. Every read and write goes to
 * SettingsStore::User() whichever root is chosen; the root only names the path's prefix.
 */
#include "platform/CSettingsKey.h"

#include <cerrno>

#include "platform/SettingsStore.h"

using vantrel::SettingsStore;

namespace {
const char* RootName(std::uint32_t root) {
    switch (root) {
        case CSettingsKey::ClassesRoot: return "HKEY_CLASSES_ROOT";
        case CSettingsKey::CurrentUser: return "HKEY_CURRENT_USER";
        case CSettingsKey::LocalMachine: return "HKEY_LOCAL_MACHINE";
        case CSettingsKey::Users: return "HKEY_USERS";
        default: return nullptr;
    }
}
}  // namespace

bool CSettingsKey::SetRootKey(std::uint32_t root) {
    // Unknown roots are refused, so root_ always has a name and FullPath never gets a null from
    // RootName.
    if (!RootName(root)) return false;
    root_ = root;
    return true;
}

std::string CSettingsKey::FullPath() const {
    return std::string(RootName(root_)) + "\\" + keyPath_;
}

bool CSettingsKey::SetKey(const std::string& path, bool create) {
    // An empty path resets to the root without touching the store or lastError_.
    if (path.empty()) {
        keyPath_.clear();
        return true;
    }
    const std::string previous = keyPath_;
    keyPath_ = path;
    SettingsStore& store = SettingsStore::User();
    const bool ok = create ? store.createKey(FullPath()) : store.keyExists(FullPath());
    // On failure the old path is put back, so a failed SetKey leaves the key where it was. The
    // error is EIO for a failed create and ENOENT for a missing key.
    if (!ok) {
        lastError_ = create ? EIO : ENOENT;
        keyPath_ = previous;
        return false;
    }
    lastError_ = 0;
    return true;
}

bool CSettingsKey::ValueExists(const std::string& name) const {
    return SettingsStore::User().readValue(FullPath(), name).has_value();
}

std::int32_t CSettingsKey::ReadInt(const std::string& name, std::int32_t defaultValue) const {
    const auto bytes = SettingsStore::User().readValue(FullPath(), name);
    // Stored bytes are not sign-extended: {0x34, 0x12} reads 4660 and a lone 0xFF reads 255, not
    // -1. More than four bytes gives the default.
    if (!bytes || bytes->size() > 4) return defaultValue;
    // Whatever was stored is taken as up to four little-endian bytes.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes->size(); ++i) value |= std::uint32_t{(*bytes)[i]} << (8 * i);
    return static_cast<std::int32_t>(value);
}

bool CSettingsKey::WriteInt(const std::string& name, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    const SettingsStore::Bytes bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                     static_cast<std::uint8_t>(v >> 16),
                                     static_cast<std::uint8_t>(v >> 24)};
    return SettingsStore::User().writeValue(FullPath(), name, bytes);
}

std::string CSettingsKey::ReadString(const std::string& name,
                                     const std::string& defaultValue) const {
    const auto bytes = SettingsStore::User().readValue(FullPath(), name);
    if (!bytes) return defaultValue;
    std::string text(bytes->begin(), bytes->end());
    // WriteString stores a trailing NUL, which this strips again; a value with an inner NUL reads
    // back cut at it.
    return text.substr(0, text.find('\0'));
}

bool CSettingsKey::WriteString(const std::string& name, const std::string& value) {
    SettingsStore::Bytes bytes(value.begin(), value.end());
    bytes.push_back(0);
    return SettingsStore::User().writeValue(FullPath(), name, bytes);
}
