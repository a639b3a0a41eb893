/*
 * Handles the two-byte write key: it checks and parses the key, turns it into the two raw bytes
 * sent, and keeps it in the current user's settings. A key the caller names takes precedence over
 * the stored one. A stored value that is missing or unusable falls back to the default.
 */
#include "devices/EskarWriteKey.h"

#include <charconv>

#include "platform/CSettingsKey.h"

namespace {

constexpr const char* kSettingsPath = "Software\\Vantrel\\";

bool UsableByte(std::uint32_t byte) {
    // A byte may be neither CR nor LF, nor 0xFF.
    return byte != '\r' && byte != '\n' && byte != 0xFF;
}

CSettingsKey OpenSettings() {
    CSettingsKey key;
    key.SetRootKey(CSettingsKey::CurrentUser);
    key.SetKey(kSettingsPath, true);
    return key;
}

}  // namespace

std::string WriteKeyBytes(std::uint16_t key) {
    // The high byte comes first, so 0x1234 is sent as 0x12 then 0x34.
    return {static_cast<char>(key >> 8), static_cast<char>(key & 0xFFu)};
}

bool IsUsableWriteKey(std::uint32_t key) {
    // The range test comes first, so the two byte checks only see values up to 0xFFFF.
    return key <= 0xFFFFu && UsableByte(key >> 8) && UsableByte(key & 0xFFu);
}

std::optional<std::uint16_t> ParseWriteKey(std::string_view hex4) {
    // Exactly four hex digits are required. "0D41" still fails because its high byte is CR.
    if (hex4.size() != 4) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(hex4.data(), hex4.data() + hex4.size(), value, 16);
    if (ec != std::errc() || end != hex4.data() + hex4.size() || !IsUsableWriteKey(value))
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::uint16_t StoredWriteKey() {
    const CSettingsKey settings = OpenSettings();
    if (!settings.ValueExists(kEskarWriteKeySetting)) return kDefaultEskarWriteKey;
    // If ReadInt returns a negative int, such as -1, the cast gives 0xFFFFFFFF, which the range
    // test then refuses.
    const auto stored = static_cast<std::uint32_t>(settings.ReadInt(kEskarWriteKeySetting, 0));
    // A damaged or hand-edited value must not reach the sensor as a command
    // it would misread.
    return IsUsableWriteKey(stored) ? static_cast<std::uint16_t>(stored) : kDefaultEskarWriteKey;
}

std::uint16_t WriteKeyInForce(std::optional<std::uint16_t> named) {
    return named ? *named : StoredWriteKey();
}

bool StoreWriteKey(std::uint16_t key) {
    CSettingsKey settings = OpenSettings();
    return settings.WriteInt(kEskarWriteKeySetting, key);
}
