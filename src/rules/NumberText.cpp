#include "rules/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
constexpr std::size_t kFieldTextLimit = 127;

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

double ReadNumberText(std::string_view text) {
    text = text.substr(0, kFieldTextLimit);
    std::size_t at = 0;
    while (at < text.size() && IsCSpace(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // from_chars takes no sign of its own here, so "--5" and "+-5" read as 0
    // just as they do for strtod.
    if (at >= text.size() || text[at] == '-' || text[at] == '+') return 0.0;
    double value = 0.0;
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ptr == first) return 0.0;
    if (ec == std::errc::result_out_of_range) {
        // strtod gives HUGE_VAL on overflow and a tiny value or 0 on underflow;
        // tell them apart by the exponent's sign.
        const std::string_view digits(first, static_cast<std::size_t>(ptr - first));
        const std::size_t e = digits.find_first_of("eE");
        const bool tiny =
            e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

std::optional<double> ParseNumberText(std::string_view text) {
    text = text.substr(0, kFieldTextLimit);
    while (!text.empty() && IsCSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsCSpace(text.back())) text.remove_suffix(1);
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    // A digit or point first keeps out a second sign, "nan" and "inf".
    if (digits.empty() || !(IsDigit(digits.front()) || digits.front() == '.')) return std::nullopt;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                           std::chars_format::general);
    if (ptr != digits.data() + digits.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold reads as 0, as it would for strtod; too large is
        // no number to send.
        if (ReadNumberText(text) != 0.0) return std::nullopt;
        return 0.0;
    }
    return text.front() == '-' ? -value : value;
}

std::string FormatFixed(double value, int decimals) {
    // Big enough for any double in fixed notation (309 digits) plus decimals.
    std::array<char, 400> buffer{};
    const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, decimals);
    if (ec != std::errc()) return std::string();
    return std::string(buffer.data(), ptr);
}
