#pragma once
// The two bytes an Eskar sensor from firmware 1.1299 on wants in front of
// every write command. They are a site's secret rather than a constant of
// the program: the user's settings store holds them (EskarWriteKey, the
// first byte sent in bits 8-15), the command line may name others for one
// run (they travel in the driver's context), and only when neither says
// otherwise does the default below apply.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kEskarWriteKeySetting = "EskarWriteKey";
inline constexpr std::uint16_t kDefaultEskarWriteKey = 0xA55A;

// The key as the two bytes sent, first byte first.
std::string WriteKeyBytes(std::uint16_t key);

// A key the sensor can tell from its framing: neither byte may be CR, LF or
// the wake byte 0xFF, which would end or restart the command on the way.
bool IsUsableWriteKey(std::uint32_t key);

// Exactly four hex digits naming a usable key ("A55A"); none otherwise.
std::optional<std::uint16_t> ParseWriteKey(std::string_view hex4);

// The stored setting when it holds a usable key, else the default.
std::uint16_t StoredWriteKey();
// The key in force for one run: the one named for it, else the stored key.
std::uint16_t WriteKeyInForce(std::optional<std::uint16_t> named);
// Stores `key` in the settings store; false when it could not be saved.
bool StoreWriteKey(std::uint16_t key);
