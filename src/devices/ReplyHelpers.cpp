#include "devices/ReplyHelpers.h"

#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "serial/CSerialPort.h"

namespace {

// A hex character on its own: anything that is not a hex digit counts as 0.
std::uint8_t HexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    return 0;
}

// The first eight characters as four hex pairs, b0 first. Characters the
// text does not have count as 0, so a short value is never read past its end.
std::array<std::uint8_t, 4> HexPairs(std::string_view text) {
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char high = 2 * i < text.size() ? text[2 * i] : '0';
        const char low = 2 * i + 1 < text.size() ? text[2 * i + 1] : '0';
        bytes[i] = static_cast<std::uint8_t>(HexDigit(high) * 16 + HexDigit(low));
    }
    return bytes;
}

// printf into a string of whatever length the result needs.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    const int needed = std::snprintf(nullptr, 0, format, args...);
    if (needed <= 0) return {};
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<std::size_t>(needed));
    return text;
}

}  // namespace

std::optional<std::string_view> FindReplyValue(std::string_view key, std::string_view reply,
                                               std::size_t maxLength) {
    const std::size_t at = reply.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t start = at + key.size();
    const std::size_t end = reply.find("\r\n", start);
    if (end == std::string_view::npos) return std::nullopt;
    // A value too long for the value buffer is taken as missing rather than
    // cut: a cut number would be read as a different, plausible number.
    if (end - start > maxLength) return std::nullopt;
    return reply.substr(start, end - start);
}

std::size_t ExtractReplyField(std::string_view key, std::string_view reply, std::string& out,
                              std::size_t maxLength) {
    out.clear();
    if (const auto value = FindReplyValue(key, reply, maxLength)) out.assign(*value);
    return out.size();
}

float DecodeDeviceFloat(std::string_view text) {
    const auto b = HexPairs(text);
    const std::uint32_t sign = b[1] >> 7;
    const std::uint32_t ieee3 = sign * 128u + (b[0] >> 1);
    const std::uint32_t ieee2 = (b[0] & 1u) * 128u + (b[1] & 0x7Fu);
    const std::uint32_t bits = ieee3 << 24 | ieee2 << 16 | std::uint32_t{b[2]} << 8 | b[3];
    return std::bit_cast<float>(bits);
}

std::int32_t ParseRadix(std::string_view text, int width, int base) {
    static constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::size_t kMaxCopied = 511;
    if (base < 2 || base > 36 || width <= 0) return 0;
    const std::string_view digits = kDigits.substr(0, static_cast<std::size_t>(base));
    const std::size_t count = std::min({static_cast<std::size_t>(width), text.size(), kMaxCopied});
    // Unsigned arithmetic: eight hex digits above 7FFFFFFF wrap to the
    // negative value the instrument means, and longer texts wrap harmlessly.
    std::uint32_t result = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const std::size_t p = digits.find(c);
        if (p == std::string_view::npos) continue;
        result = result * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(p);
    }
    return static_cast<std::int32_t>(result);
}

std::int32_t ParseHexLittleEndian(std::string_view text) {
    const auto b = HexPairs(text);
    const std::uint32_t value = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                                std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
    return static_cast<std::int32_t>(value);
}

float DecodeIeeeHex(std::string_view text) {
    const auto b = HexPairs(text);
    const std::uint32_t bits =
        std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
    return std::bit_cast<float>(bits);
}

namespace {
std::size_t NumberStart(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at < text.size() && text[at] == '+') ++at;
    return at;
}
}  // namespace

double LeadingDecimal(std::string_view text) {
    const std::size_t at = NumberStart(text);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value,
                                           std::chars_format::general);
    return ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

std::int32_t LeadingInteger(std::string_view text) {
    const std::size_t at = NumberStart(text);
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) return text[at] == '-' ? INT32_MIN : INT32_MAX;
    if (ec != std::errc()) return 0;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

std::int32_t Hex4(std::string_view value) {
    return ParseRadix(value, 4, 16);
}

std::int32_t Hex8(std::string_view value) {
    return ParseRadix(value, 8, 16);
}

std::int32_t Hex4LowByteFirst(std::string_view value) {
    auto at = [&](std::size_t i) { return i < value.size() ? value[i] : '0'; };
    const char reordered[] = {at(2), at(3), at(0), at(1)};
    return Hex4(std::string_view(reordered, sizeof reordered));
}

std::int32_t FirstByte(std::string_view value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Hex8(value)) >> 24);
}

std::string FloatSetting(std::string_view key, double value) {
    static constexpr std::size_t kKept = 10;
    // "nan" or "inf" is no number an instrument can take; a non-finite value
    // (only ever from a damaged read) goes out as 0.
    if (!std::isfinite(value)) value = 0.0;
    // Formatted without the C library's locale: the UI sets the user's locale,
    // and a decimal comma would reach the instrument as a different command.
    std::array<char, 400> number{};
    const auto [end, ec] = std::to_chars(number.data(), number.data() + number.size(), value,
                                         std::chars_format::fixed, 6);
    std::string text(key);
    text += '=';
    if (ec == std::errc()) text.append(number.data(), end);
    if (text.size() > kKept) text.resize(kKept);
    text += '\r';
    return text;
}

bool FixedSettingKeepsValue(std::string_view key, double value, std::size_t keptCharacters) {
    if (!std::isfinite(value)) return false;
    std::array<char, 400> number{};
    const auto [end, ec] = std::to_chars(number.data(), number.data() + number.size(), value,
                                         std::chars_format::fixed, 6);
    if (ec != std::errc()) return false;
    const std::string_view text(number.data(), static_cast<std::size_t>(end - number.data()));
    // The integer part ends at the point; it must fit beside "key=".
    const std::size_t integerLength = text.find('.');
    return key.size() + 1 + integerLength <= keptCharacters;
}

std::string IntSetting(std::string_view key, std::int32_t value) {
    return Format("%.*s=%0.4d\r", static_cast<int>(key.size()), key.data(), value);
}

std::string HexSetting(std::string_view key, std::int32_t value) {
    return Format("%.*s=%0.4x\r", static_cast<int>(key.size()), key.data(),
                  static_cast<unsigned>(value));
}

void SendPaced(CSerialPort& port, std::string_view command) {
    static constexpr auto kCharacterPause = std::chrono::milliseconds(50);
    for (const char c : command) {
        std::size_t length = 1;
        port.Write(&c, length);
        port.Wait(kCharacterPause);
    }
}
