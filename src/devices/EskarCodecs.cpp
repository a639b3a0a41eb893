/*
 * Defines the codecs for the hex, single-precision-bit, switch and five-digit wire forms. Each
 * codec lists, in order, a text parser, a refusal check, a command builder that gives "key=" with
 * the digits and CR, a comparison of the value sent with the value read back, and a note on
 * rounding. The builders cast without range checks of their own. The refusal functions are what
 * hold a value within the digits its form has room for.
 */
#include "devices/EskarCodecs.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "devices/FieldCodecs.h"

namespace {

// "key=" and `digits` upper-case hex digits of `value`, then CR.
std::string HexCommand(std::string_view key, std::uint32_t value, int digits) {
    std::array<char, 16> hex{};
    // The "*" takes the width from `digits`, and "0" pads with zeros, so 0x2A at four digits is
    // "002A". Sixteen bytes hold eight digits and the terminator.
    std::snprintf(hex.data(), hex.size(), "%0*X", digits, value);
    return SettingCommand(key, hex.data());
}

// A whole number in 0..limit, as the field keeps it (double or int32).
std::optional<std::string> WholeRefusal(const FieldValue& value, double limit) {
    const double number = NumberOf(value);
    // NaN and infinity fail the first test. A fraction fails the floor test, so 2.5 is refused for
    // a limit of 255, and so is -1.
    if (!std::isfinite(number) || number != std::floor(number) || number < 0 || number > limit)
        return FieldValueText(value) + " is not a whole number from 0 to " +
               FieldValueText(FieldValue(limit));
    return std::nullopt;
}

// A whole number from 0 to 4294967295, decimal or hex after "0x", kept as a
// double.
std::optional<FieldValue> ParseWhole(std::string_view text) {
    // DigitsAndBase strips a "0x" prefix and picks base 16 for it; otherwise it picks base 10.
    const auto [digits, base] = DigitsAndBase(text);
    std::uint64_t value = 0;
    const auto [ptr, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // Every character must be consumed, so "12ab" stops at 'a' and is refused. Empty text is
    // refused as well.
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
        return std::nullopt;
    // The 64-bit parse catches values over 32 bits, so 0x100000000 is refused here and does not
    // wrap.
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return FieldValue(static_cast<double>(value));
}

std::optional<FieldValue> ParseSmallWhole(std::string_view text) {
    const auto whole = ParseWhole(text);
    // Values over 2147483647 are refused before the narrowing cast, which would otherwise
    // overflow.
    if (!whole || NumberOf(*whole) > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return FieldValue(static_cast<std::int32_t>(NumberOf(*whole)));
}

std::optional<FieldValue> ParseSwitch(std::string_view text) {
    // Only these exact lower-case spellings are taken, so "On" or "yes" is refused.
    if (text == "1" || text == "on" || text == "true") return FieldValue(std::int32_t{1});
    if (text == "0" || text == "off" || text == "false") return FieldValue(std::int32_t{0});
    return std::nullopt;
}

std::optional<std::string> SingleRefusal(std::string_view, const FieldValue& value) {
    const double number = NumberOf(value);
    // A magnitude above the largest float, such as 1e39, would become infinity in the float cast
    // that the command builder makes.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        return FieldValueText(value) + " is beyond what the instrument's single precision holds";
    return std::nullopt;
}

bool SameSingleValue(std::string_view, const FieldValue& sent, const FieldValue& read) {
    // The two values are compared after both are reduced to single precision, because that is the
    // precision the instrument keeps.
    return SameInSinglePrecision(NumberOf(sent), NumberOf(read));
}

std::optional<std::string> SingleRounding(std::string_view, const FieldValue& value) {
    const float kept = static_cast<float>(NumberOf(value));
    // No note when the value survives the float round trip exactly. For example, 16777217 becomes
    // 16777216 and gets the note.
    if (static_cast<double>(kept) == NumberOf(value)) return std::nullopt;
    std::array<char, 32> text{};
    // to_chars without a format gives the shortest text that reads back as the same float.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), kept).ptr;
    return "is kept as " + std::string(text.data(), end) + " (single precision)";
}

template <int Digits>
std::optional<std::string> HexDigitsRefusal(std::string_view, const FieldValue& value) {
    // The limit is 16^Digits - 1: 255 for two digits, 65535 for four and 4294967295 for eight.
    return WholeRefusal(value, std::ldexp(1.0, 4 * Digits) - 1);
}

}  // namespace

const FieldCodec kHex8WholeSetting{
    &ParseWhole,
    &HexDigitsRefusal<8>,
    [](std::string_view key, const FieldValue& v) {
        // The refusal limit of 4294967295 keeps this cast from the double within uint32.
        return HexCommand(key, static_cast<std::uint32_t>(NumberOf(v)), 8);
    },
    &SameValue,
    &NoRefusal,
};

const FieldCodec kSingleBitsSetting{
    &ParseNumber,
    &SingleRefusal,
    [](std::string_view key, const FieldValue& v) {
        // The hex carries the float's raw bits, not its value, so 1.0 is sent as 3F800000.
        return HexCommand(key, std::bit_cast<std::uint32_t>(static_cast<float>(NumberOf(v))), 8);
    },
    &SameSingleValue,
    &SingleRounding,
    true,
};

const FieldCodec kHex4UpperSetting{
    &ParseSmallWhole,
    &HexDigitsRefusal<4>,
    [](std::string_view key, const FieldValue& v) {
        return HexCommand(key, static_cast<std::uint32_t>(IntegerOf(v)), 4);
    },
    &SameValue,
    &NoRefusal,
};

const FieldCodec kHex2UpperSetting{
    &ParseSmallWhole,
    &HexDigitsRefusal<2>,
    [](std::string_view key, const FieldValue& v) {
        // Masking to the low byte guarantees that no more than two digits are written.
        return HexCommand(key, static_cast<std::uint32_t>(IntegerOf(v)) & 0xFFu, 2);
    },
    &SameValue,
    &NoRefusal,
};

const FieldCodec kSwitchSetting{
    &ParseSwitch,
    &NoRefusal,
    [](std::string_view key, const FieldValue& v) {
        // Any nonzero value is sent as "1".
        return SettingCommand(key, IntegerOf(v) != 0 ? "1" : "0");
    },
    [](std::string_view, const FieldValue& sent, const FieldValue& read) {
        // Only on or off is compared, so a sent 1 and a read 5 count as the same.
        return (IntegerOf(sent) != 0) == (IntegerOf(read) != 0);
    },
    &NoRefusal,
};

const FieldCodec kFiveDigitSetting{
    &ParseSmallWhole,
    [](std::string_view, const FieldValue& v) { return WholeRefusal(v, 65535); },
    [](std::string_view key, const FieldValue& v) {
        std::array<char, 16> digits{};
        // Zero-padded to five digits, so 42 is sent as "00042". The refusal limit of 65535 keeps
        // the text at five digits.
        std::snprintf(digits.data(), digits.size(), "%05d", IntegerOf(v));
        return SettingCommand(key, digits.data());
    },
    &SameValue,
    &NoRefusal,
};

FieldValue IeeeHexValue(std::string_view text) {
    // The decoded single-precision value is widened to double, which holds every float exactly.
    return FieldValue(static_cast<double>(DecodeIeeeHex(text)));
}
