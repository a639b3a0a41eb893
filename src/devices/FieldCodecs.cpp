/*
 * Builds the codecs the record tables attach to their settings. Each FieldCodec lists, in order, a
 * parser for typed text, a refusal check, a writer of the wire command, a comparison of the sent
 * value with the one read back, and a rounding note. The fixed-point, short-fixed and whole-number
 * codecs build their comparison and their note from the same command they would send: they format
 * it and parse the number back out, so the check covers what the instrument actually receives. The
 * reply decoders at the end turn the text after a field's prefix into a FieldValue.
 */
#include "devices/FieldCodecs.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "devices/FixedSetting.h"
#include "devices/FlowMonitorCommon.h"

// A std::string or char alternative falls through both tests and yields NaN.
double NumberOf(const FieldValue& value) {
    if (const double* d = std::get_if<double>(&value)) return *d;
    if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) return *i;
    return std::numeric_limits<double>::quiet_NaN();
}

// A double is not truncated here: 3.0 held as a double gives 0. The integer codecs therefore pair
// this with parsers that produce int32_t.
std::int32_t IntegerOf(const FieldValue& value) {
    if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) return *i;
    return 0;
}

// from_chars takes no leading whitespace or '+', so " 1" and "+1" are refused, while "1e3" gives
// 1000. An out-of-range result such as "1e400" sets ec and is refused, and "inf" or "nan" fail the
// finiteness test.
std::optional<FieldValue> ParseNumber(std::string_view text) {
    double value = 0;
    const auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The ptr check rejects trailing text, so "1.5x" is refused rather than read as 1.5.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return FieldValue(value);
}

namespace {

// A value beyond the int32_t range makes from_chars report out of range, and the text is then
// refused rather than wrapped.
std::optional<FieldValue> ParseInBase(std::string_view text, int base) {
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The empty check also covers "0x" followed by nothing. DigitsAndBase leaves "0x" in base 10,
    // so from_chars stops after the '0' and the ptr test refuses it.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return FieldValue(value);
}

}  // namespace

std::optional<FieldValue> ParseInteger(std::string_view text) {
    return ParseInBase(text, 10);
}

// "0x1F" is parsed as "1F" in base 16, giving 31, and "31" gives 31 in base 10.
std::optional<FieldValue> ParseIntegerOrHex(std::string_view text) {
    const auto [digits, base] = DigitsAndBase(text);
    return ParseInBase(digits, base);
}

std::pair<std::string_view, int> DigitsAndBase(std::string_view text) {
    // The size test needs at least one character after the prefix, so "0x" alone stays decimal.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return {text.substr(2), 16};
    return {text, 10};
}

std::optional<FieldValue> ParseText(std::string_view text) {
    return FieldValue(std::string(text));
}

std::optional<std::string> NoRefusal(std::string_view, const FieldValue&) {
    return std::nullopt;
}

bool SameValue(std::string_view, const FieldValue& sent, const FieldValue& read) {
    return sent == read;
}

bool SameNumber(std::string_view, const FieldValue& sent, const FieldValue& read) {
    // An int32_t 5 and a double 5.0 compare equal here, where SameValue's variant comparison would
    // call them different.
    return NumberOf(sent) == NumberOf(read);
}

bool SameInSinglePrecision(double a, double b) {
    // Both values are rounded to float first, so two doubles that land on the same float count as
    // equal.
    return static_cast<float>(a) == static_cast<float>(b);
}

std::string SettingCommand(std::string_view key, std::string_view value) {
    std::string command(key);
    command += '=';
    command += value;
    command += '\r';
    return command;
}

// Bytes 0x80 and above are cast to unsigned, so they stay at 128 or more and are not counted. That
// lets UTF-8 text through.
bool HoldsControlCharacter(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

namespace {

// The result is stored as a char alternative, which is the kind kInputTypeSetting's writer looks
// for.
std::optional<FieldValue> ParseInputType(std::string_view text) {
    if (text.size() == 1 && (text[0] == 's' || text[0] == 'p' || text[0] == '4'))
        return FieldValue(text[0]);
    return std::nullopt;
}

// A value of the wrong kind reaches this check as NaN from NumberOf and is refused here, before
// any command is built.
std::optional<std::string> FixedPointRefusal(std::string_view key, const FieldValue& value) {
    const double number = NumberOf(value);
    if (!std::isfinite(number)) return "is not a number the instrument can take";
    if (!FixedSettingKeepsValue(key, number))
        return FieldValueText(value) + " is too large for the instrument's ten-character setting";
    return std::nullopt;
}

// Single precision keeps a 24-bit mantissa; allow the last bit either way.
bool SameSingle(float a, float b) {
    // The tolerance scales with the larger magnitude. At 1.0 it is 2^-23, about 1.19e-7, which is
    // one step of float precision there.
    return std::fabs(a - b) <= std::ldexp(std::fmax(std::fabs(a), std::fabs(b)), -23);
}

bool SameFixedPoint(std::string_view key, const FieldValue& sent, const FieldValue& read) {
    // The sent value is first passed through the same formatting FloatSetting sends. A value that
    // lost decimals to the ten-character limit is therefore compared as the instrument received
    // it, not as it was typed.
    return SameSingle(StoredFixedPoint(key, NumberOf(sent)), static_cast<float>(NumberOf(read)));
}

// No note is given when the formatted value matches the typed one to within one float step.
// Otherwise the note shows the float in its shortest to_chars form.
std::optional<std::string> FixedPointRounding(std::string_view key, const FieldValue& value) {
    const float stored = StoredFixedPoint(key, NumberOf(value));
    if (SameSingle(stored, static_cast<float>(NumberOf(value)))) return std::nullopt;
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), stored).ptr;
    return "goes out as " + std::string(text.data(), end) + " (ten-character limit)";
}

}  // namespace

// The number is taken from between the key's '=' and the command's final character, then parsed as
// fixed notation and narrowed to float, the precision the instrument keeps.
float StoredFixedPoint(std::string_view key, double value) {
    const std::string command = FloatSetting(key, value);
    const std::string_view text =
        std::string_view(command).substr(key.size() + 1, command.size() - key.size() - 2);
    double stored = 0;
    std::from_chars(text.data(), text.data() + text.size(), stored, std::chars_format::fixed);
    return static_cast<float>(stored);
}

// The sixth member, true, is set only here among the codecs in this file.
const FieldCodec kFixedPointSetting{
    &ParseNumber,
    &FixedPointRefusal,
    [](std::string_view key, const FieldValue& v) { return FloatSetting(key, NumberOf(v)); },
    &SameFixedPoint,
    &FixedPointRounding,
    true,
};

const FieldCodec kDecimalSetting{
    &ParseIntegerOrHex,
    &NoRefusal,
    [](std::string_view key, const FieldValue& v) { return IntSetting(key, IntegerOf(v)); },
    &SameValue,
    &NoRefusal,
};

const FieldCodec kHexSetting{
    &ParseIntegerOrHex,
    &NoRefusal,
    [](std::string_view key, const FieldValue& v) { return HexSetting(key, IntegerOf(v)); },
    &SameValue,
    &NoRefusal,
};

const FieldCodec kInputTypeSetting{
    &ParseInputType,
    &NoRefusal,
    [](std::string_view, const FieldValue& v) {
        // A value that is not a char sends 0, which InputTypeCommand maps to its default
        // "s=0003\r".
        const char* type = std::get_if<char>(&v);
        return InputTypeCommand(type ? *type : 0);
    },
    &SameValue,
    &NoRefusal,
};

FieldValue TextValue(std::string_view text) {
    return FieldValue(std::string(text));
}
FieldValue DeviceFloatValue(std::string_view text) {
    // The decoded value is widened to double so that it compares with numbers that ParseNumber
    // produced.
    return FieldValue(static_cast<double>(DecodeDeviceFloat(text)));
}
FieldValue Hex4Value(std::string_view text) {
    return FieldValue(Hex4(text));
}
FieldValue Hex8Value(std::string_view text) {
    return FieldValue(Hex8(text));
}
FieldValue Hex8NumberValue(std::string_view text) {
    // The value is kept as a double so NumberOf reads it as a number rather than as a whole-number
    // kind.
    return FieldValue(static_cast<double>(Hex8(text)));
}
FieldValue Hex4LowByteFirstValue(std::string_view text) {
    return FieldValue(Hex4LowByteFirst(text));
}

namespace {

// Locale-free fixed-point text of `value` with `decimals` decimals.
std::string FixedText(double value, int decimals) {
    // 400 bytes holds any finite double in fixed notation, whose largest values run to 309 integer
    // digits. On failure the text falls back to "0".
    std::array<char, 400> number{};
    const auto [end, ec] = std::to_chars(number.data(), number.data() + number.size(), value,
                                         std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(number.data(), end) : std::string("0");
}

std::optional<std::string> NotFiniteRefusal(std::string_view, const FieldValue& value) {
    if (!std::isfinite(NumberOf(value))) return "is not a number the instrument can take";
    return std::nullopt;
}

// The number a "%0.6E" setting carries: seven significant digits.
double SevenDigits(double value) {
    // The key "x" fixes the layout at "x=" plus the number plus CR, so the parse below starts two
    // characters in and stops before the final character. from_chars accepts the upper-case 'E'.
    const std::string text = ScientificSetting("x", value);
    double number = 0;
    std::from_chars(text.data() + 2, text.data() + text.size() - 1, number,
                    std::chars_format::scientific);
    return number;
}

bool SameScientific(std::string_view, const FieldValue& sent, const FieldValue& read) {
    const double expected = SevenDigits(NumberOf(sent));
    const double got = NumberOf(read);
    // A relative tolerance of 1e-6 allows for the seventh significant digit, for example
    // 2.271247e-01 read back as 0.2271247.
    return std::fabs(expected - got) <= 1e-6 * std::fmax(std::fabs(expected), std::fabs(got));
}

float StoredShortFixed(std::string_view key, double value) {
    // The parse skips the key and its '=' and stops before the final CR. For 1234.4 the command is
    // "u=1234.\r", so 1234 is what gets stored.
    const std::string command = ShortFixedSetting(key, value);
    double stored = 0;
    std::from_chars(command.data() + key.size() + 1, command.data() + command.size() - 1, stored,
                    std::chars_format::fixed);
    return static_cast<float>(stored);
}

std::optional<std::string> ShortFixedRefusal(std::string_view key, const FieldValue& value) {
    const double number = NumberOf(value);
    if (!std::isfinite(number)) return "is not a number the instrument can take";
    // Seven characters in total with three decimals are checked here. Only lost integer digits are
    // refused; lost decimals produce a rounding note instead.
    if (!FixedSettingKeepsValue(key, number, 7, 3))
        return FieldValueText(value) + " is too large for the instrument's seven-character setting";
    return std::nullopt;
}

bool SameShortFixed(std::string_view key, const FieldValue& sent, const FieldValue& read) {
    return SameSingle(StoredShortFixed(key, NumberOf(sent)), static_cast<float>(NumberOf(read)));
}

std::optional<std::string> ShortFixedRounding(std::string_view key, const FieldValue& value) {
    const float stored = StoredShortFixed(key, NumberOf(value));
    if (SameSingle(stored, static_cast<float>(NumberOf(value)))) return std::nullopt;
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), stored).ptr;
    // For 1234.4 the note reads "goes out as 1234 (seven-character limit)".
    return "goes out as " + std::string(text.data(), end) + " (seven-character limit)";
}

std::optional<std::string> WholeNumberRefusal(std::string_view, const FieldValue& value) {
    const double number = NumberOf(value);
    // The limit is INT32_MAX, so a magnitude up to about 2.1e9 passes.
    if (!std::isfinite(number) || std::fabs(number) > 2147483647.0)
        return "is not a whole number the instrument can take";
    return std::nullopt;
}

bool SameWholeNumber(std::string_view, const FieldValue& sent, const FieldValue& read) {
    // nearbyint follows the current rounding mode, as the formatting does. For example, 7.6 is
    // sent as "8", and a read-back of 8 then matches.
    return std::nearbyint(NumberOf(sent)) == NumberOf(read);
}

std::optional<std::string> WholeNumberRounding(std::string_view, const FieldValue& value) {
    const double number = NumberOf(value);
    if (std::nearbyint(number) == number) return std::nullopt;
    return "goes out as " + FixedText(number, 0) + " (whole numbers only)";
}

}  // namespace

std::string ScientificSetting(std::string_view key, double value) {
    // Formatting 0 instead of a non-finite value guarantees the 'e' that the split below relies
    // on: 0 formats as "0.000000e+00".
    if (!std::isfinite(value)) value = 0.0;
    std::array<char, 64> number{};
    const auto [end, ec] = std::to_chars(number.data(), number.data() + number.size(), value,
                                         std::chars_format::scientific, 6);
    const std::string_view text(number.data(), static_cast<std::size_t>(end - number.data()));
    // text[e + 1] is the exponent's sign. For 1e100 the exponent "100" already has three digits
    // and the padding loop does nothing.
    const std::size_t e = text.find('e');
    // "2.271247e-01" -> "2.271247E-001": the exponent always has three digits.
    std::string exponent(text.substr(e + 2));
    while (exponent.size() < 3) exponent.insert(exponent.begin(), '0');
    return SettingCommand(key, std::string(text.substr(0, e)) + 'E' + text[e + 1] + exponent);
}

std::string ShortFixedSetting(std::string_view key, double value) {
    return RoundedFixedSetting(key, value, 3, 7);
}

std::string CutFixedSetting(std::string_view key, double value, int decimals) {
    return RoundedFixedSetting(key, value, decimals, 10);
}

std::string WholeNumberSetting(std::string_view key, double value) {
    // The same zero substitution as ScientificSetting, so inf or NaN never reaches the formatting.
    if (!std::isfinite(value)) value = 0.0;
    return SettingCommand(key, FixedText(value, 0));
}

// No rounding note is given, because seven significant digits are always sent, and SameScientific
// allows for that loss.
const FieldCodec kScientificSetting{
    &ParseNumber,
    &NotFiniteRefusal,
    [](std::string_view key, const FieldValue& v) { return ScientificSetting(key, NumberOf(v)); },
    &SameScientific,
    &NoRefusal,
};

const FieldCodec kShortFixedSetting{
    &ParseNumber,
    &ShortFixedRefusal,
    [](std::string_view key, const FieldValue& v) { return ShortFixedSetting(key, NumberOf(v)); },
    &SameShortFixed,
    &ShortFixedRounding,
};

// The refusal admits any finite value within the int32_t range. A fractional value is sent
// rounded, with a note from WholeNumberRounding.
const FieldCodec kWholeNumberSetting{
    &ParseNumber,
    &WholeNumberRefusal,
    [](std::string_view key, const FieldValue& v) { return WholeNumberSetting(key, NumberOf(v)); },
    &SameWholeNumber,
    &WholeNumberRounding,
};
