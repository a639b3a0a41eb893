#pragma once
// The two bytes an Eskar sensor from firmware 1.1299 on wants in front of
// every write command. They are a site's secret rather than a constant of
// the program: the user's settings store holds them (EskarWriteKey, the
// first byte sent in bits 8-15), the command line may override them for one
// run, and only when neither says otherwise does the default below apply.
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

// The key in force: the override of this run, else the stored setting when
// it holds a usable key, else the default.
std::uint16_t CurrentWriteKey();
// Sets (or with nullopt drops) the override of this run.
void OverrideWriteKey(std::optional<std::uint16_t> key);
// Stores `key` in the settings store; false when it could not be saved.
bool StoreWriteKey(std::uint16_t key);
