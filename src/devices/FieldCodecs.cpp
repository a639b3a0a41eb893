#include "devices/FieldCodecs.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "devices/FlowMonitorCommon.h"

namespace {

std::optional<FieldValue> ParseNumber(std::string_view text) {
    double value = 0;
    const auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return FieldValue(value);
}

// Decimal, or hex after "0x".
std::optional<FieldValue> ParseInteger(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return FieldValue(value);
}

std::optional<FieldValue> ParseInputType(std::string_view text) {
    if (text.size() == 1 && (text[0] == 's' || text[0] == 'p' || text[0] == '4'))
        return FieldValue(text[0]);
    return std::nullopt;
}

double NumberOf(const FieldValue& value) {
    if (const double* d = std::get_if<double>(&value)) return *d;
    if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) return *i;
    return 0;
}

std::int32_t IntegerOf(const FieldValue& value) {
    if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) return *i;
    return 0;
}

std::optional<std::string> NoRefusal(std::string_view, const FieldValue&) {
    return std::nullopt;
}

std::optional<std::string> FixedPointRefusal(std::string_view key, const FieldValue& value) {
    const double number = NumberOf(value);
    if (!std::isfinite(number)) return "is not a number the instrument can take";
    if (!FixedSettingKeepsValue(key, number))
        return FieldValueText(value) + " is too large for the instrument's ten-character setting";
    return std::nullopt;
}

// Single precision keeps a 24-bit mantissa; allow the last bit either way.
bool SameSingle(float a, float b) {
    return std::fabs(a - b) <= std::ldexp(std::fmax(std::fabs(a), std::fabs(b)), -23);
}

bool SameFixedPoint(std::string_view key, const FieldValue& sent, const FieldValue& read) {
    return SameSingle(StoredFixedPoint(key, NumberOf(sent)), static_cast<float>(NumberOf(read)));
}

std::optional<std::string> FixedPointRounding(std::string_view key, const FieldValue& value) {
    const float stored = StoredFixedPoint(key, NumberOf(value));
    if (SameSingle(stored, static_cast<float>(NumberOf(value)))) return std::nullopt;
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), stored).ptr;
    return "goes out as " + std::string(text.data(), end) + " (ten-character limit)";
}

bool SameValue(std::string_view, const FieldValue& sent, const FieldValue& read) {
    return sent == read;
}

}  // namespace

float StoredFixedPoint(std::string_view key, double value) {
    const std::string command = FloatSetting(key, value);
    const std::string_view text =
        std::string_view(command).substr(key.size() + 1, command.size() - key.size() - 2);
    double stored = 0;
    std::from_chars(text.data(), text.data() + text.size(), stored, std::chars_format::fixed);
    return static_cast<float>(stored);
}

const FieldCodec kFixedPointSetting{
    &ParseNumber,
    &FixedPointRefusal,
    [](std::string_view key, const FieldValue& v) { return FloatSetting(key, NumberOf(v)); },
    &SameFixedPoint,
    &FixedPointRounding,
};

const FieldCodec kDecimalSetting{
    &ParseInteger,
    &NoRefusal,
    [](std::string_view key, const FieldValue& v) { return IntSetting(key, IntegerOf(v)); },
    &SameValue,
    &NoRefusal,
};

const FieldCodec kHexSetting{
    &ParseInteger,
    &NoRefusal,
    [](std::string_view key, const FieldValue& v) { return HexSetting(key, IntegerOf(v)); },
    &SameValue,
    &NoRefusal,
};

const FieldCodec kInputTypeSetting{
    &ParseInputType,
    &NoRefusal,
    [](std::string_view, const FieldValue& v) {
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
    return FieldValue(static_cast<double>(DecodeDeviceFloat(text)));
}
FieldValue Hex4Value(std::string_view text) {
    return FieldValue(Hex4(text));
}
FieldValue Hex8Value(std::string_view text) {
    return FieldValue(Hex8(text));
}
FieldValue Hex8NumberValue(std::string_view text) {
    return FieldValue(static_cast<double>(Hex8(text)));
}
FieldValue Hex4LowByteFirstValue(std::string_view text) {
    return FieldValue(Hex4LowByteFirst(text));
}
