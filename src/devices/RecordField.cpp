#include "devices/RecordField.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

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
