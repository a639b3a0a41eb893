/*
 * Turns a page write into the plain text a page would show. PlainTextOfMarkup reads the markup
 * once, left to right. It drops tags, folds white space and line-break tags into one pending
 * space, and decodes character references through Decoded: numeric ones through from_chars, named
 * ones through kNamed. A reference that does not decode is copied as written. PlainPageText sends
 * only markup writes through it.
 */
#include "models/PageText.h"

#include <array>
#include <charconv>
#include <optional>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct NamedEntity {
    std::string_view name;
    std::string_view text;
};
constexpr std::array<NamedEntity, 7> kNamed{{
    {"amp", "&"},
    {"lt", "<"},
    {"gt", ">"},
    {"quot", "\""},
    {"apos", "'"},
    {"nbsp", " "},
    {"deg", "\xC2\xB0"},
}};

// Encodes one code point as one to four UTF-8 bytes chosen by range. For example, 176 (0xB0) is
// below 0x800, so it becomes 0xC0|(0xB0>>6) = 0xC2, then 0x80|(0xB0&0x3F) = 0xB0. Decoded calls it
// only after ruling out surrogates and codes above 0x10FFFF.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The text of the reference between '&' and ';' ("#176", "nbsp"); none
// when it names nothing.
std::optional<std::string> Decoded(std::string_view reference) {
    if (reference.size() > 1 && reference.front() == '#') {
        std::string_view digits = reference.substr(1);
        int base = 10;
        // A leading 'x' or 'X' switches to hexadecimal, so "#xB0" and "#176" give the same code.
        if (!digits.empty() && (digits.front() == 'x' || digits.front() == 'X')) {
            base = 16;
            digits.remove_prefix(1);
        }
        std::uint32_t code = 0;
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), code, base);
        // Rejects "#x" with no digits, a value too large for uint32, and trailing characters such
        // as "#12a". The caller then keeps the whole reference as written.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
        // A control character would act on the terminal rather than show.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return std::string(kReplacement);
        std::string out;
        AppendUtf8(out, static_cast<char32_t>(code));
        return out;
    }
    // An exact, case-sensitive match, so "AMP" names nothing. A lone "#" also reaches this loop
    // and fails.
    for (const NamedEntity& entity : kNamed)
        if (entity.name == reference) return std::string(entity.text);
    return std::nullopt;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Matches "br", "BR", "br/" and "br class=..." by their first characters. It does not match "bra"
// or "/br".
bool IsLineBreakTag(std::string_view tag) {
    return tag.size() >= 2 && (tag[0] == 'b' || tag[0] == 'B') &&
           (tag[1] == 'r' || tag[1] == 'R') &&
           (tag.size() == 2 || tag[2] == '/' || IsSpace(tag[2]));
}

}  // namespace

std::string PlainTextOfMarkup(std::string_view markup) {
    std::string out;
    bool pendingSpace = false;  // white space of the markup, shown as one space
    // The pending space is written only before the next visible text, and never at the start. So "
    // a  b " becomes "a b", with no leading or trailing space.
    auto emit = [&](std::string_view text) {
        if (pendingSpace && !out.empty()) out += ' ';
        pendingSpace = false;
        out += text;
    };
    for (std::size_t i = 0; i < markup.size();) {
        const char c = markup[i];
        if (c == '<') {
            const std::size_t close = markup.find('>', i);
            if (close == std::string_view::npos) break;  // an unfinished tag shows nothing
            // Only a line break counts as white space. "a<br>b" gives "a b", while "a<b>b</b>"
            // gives "ab".
            if (IsLineBreakTag(markup.substr(i + 1, close - i - 1))) pendingSpace = true;
            i = close + 1;
            continue;
        }
        if (IsSpace(c)) {
            pendingSpace = true;
            ++i;
            continue;
        }
        if (c == '&') {
            const std::size_t semicolon = markup.find(';', i);
            // Only a ';' within ten characters of the '&' is tried, so a stray '&' cannot swallow
            // text up to a distant ';'.
            if (semicolon != std::string_view::npos && semicolon - i <= 10) {
                if (const auto text = Decoded(markup.substr(i + 1, semicolon - i - 1))) {
                    emit(*text);
                    i = semicolon + 1;
                    continue;
                }
            }
        }
        // Every other byte is copied as it is, including an '&' whose reference did not decode.
        // Because scanning resumes just after it, "&bogus;" stays as written. Multi-byte UTF-8
        // passes through one byte at a time.
        emit(markup.substr(i, 1));
        ++i;
    }
    return out;
}

std::string PlainPageText(const PageWrite& write) {
    // A text write is returned unchanged.
    return write.kind == PageWrite::Kind::Markup ? PlainTextOfMarkup(write.value) : write.value;
}
