#include "devices/RecordField.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "devices/FieldCodecs.h"

namespace {

std::string ShortestText(double value) {
    std::array<char, 64> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

}  // namespace

std::string FieldValueText(const FieldValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* c = std::get_if<char>(&value)) return std::string(1, *c);
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    return ShortestText(std::get<double>(value));
}

std::string FieldValueJson(const FieldValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return JsonQuoted(*s);
    if (const auto* c = std::get_if<char>(&value)) return JsonQuoted(*c ? std::string(1, *c) : "");
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    // JSON has no NaN or infinity.
    const double d = std::get<double>(value);
    return std::isfinite(d) ? ShortestText(d) : std::string("null");
}

std::string JsonQuoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
            out += escaped.data();
        } else {
            out += c;
        }
    }
    return out + "\"";
}

namespace {

// A row's value as the field holds it: a whole-number field gets the row as
// a whole number, so that its command is the one the row's code makes.
FieldValue RowValueLike(const FieldValue& like, double row) {
    if (std::holds_alternative<std::int32_t>(like))
        return FieldValue(static_cast<std::int32_t>(row));
    return FieldValue(row);
}

}  // namespace

std::optional<std::size_t> AllowedRowOf(const AllowedValues& allowed, const FieldCodec& codec,
                                        std::string_view key, const FieldValue& value) {
    const double number = NumberOf(value);
    if (!std::isfinite(number)) return std::nullopt;
    for (std::size_t i = 0; i < allowed.rows.size(); ++i) {
        const double row = allowed.rows[i].value;
        if (number == row) return i;
    }
    // Single precision, or what the command carries, may stand for a row:
    // a factor of 0.0630902 read back as 0.06309.
    for (std::size_t i = 0; i < allowed.rows.size(); ++i) {
        const double row = allowed.rows[i].value;
        if (SameInSinglePrecision(number, row) ||
            codec.command(key, value) == codec.command(key, RowValueLike(value, row)))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> AllowedRefusal(const AllowedValues& allowed, const FieldCodec& codec,
                                          std::string_view key, const FieldValue& value) {
    if (allowed.IsList()) {
        if (AllowedRowOf(allowed, codec, key, value)) return std::nullopt;
    } else if (InAllowedRange(allowed, NumberOf(value))) {
        return std::nullopt;
    }
    return "must be " + AllowedText(allowed);
}

std::optional<std::string> ChosenValueRefusal(const AllowedValues* allowed,
                                              const FieldCodec& codec, std::string_view key,
                                              const FieldValue& value) {
    if (allowed)
        if (auto why = AllowedRefusal(*allowed, codec, key, value)) return why;
    if (!codec.keptInSinglePrecision) return std::nullopt;
    const double number = NumberOf(value);
    // Beyond single precision's range is the codec's own refusal; decimals
    // are rounded as the wire rounds them (a value converted from the unit
    // shown is seldom whole).
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max() ||
        std::trunc(number) != number)
        return std::nullopt;
    const float kept = static_cast<float>(number);
    if (static_cast<double>(kept) == number) return std::nullopt;
    std::array<char, 48> text{};
    const auto end =
        std::to_chars(text.data(), text.data() + text.size(), kept, std::chars_format::fixed).ptr;
    return "would be kept as " + std::string(text.data(), end) +
           ": the instrument keeps single precision, which holds whole numbers exactly only "
           "up to 16777216";
}
