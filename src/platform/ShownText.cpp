/*
 * Makes received text fit to show. ShownText replaces control bytes one for one. ShownSystemText
 * walks the text as UTF-8: it copies whole every valid character that is not a control and
 * replaces everything else with kControlReplacement.
 */
#include "platform/ShownText.h"

namespace vantrel {
namespace {

// Covers the C0 controls, DEL and, taken as single bytes, the C1 range 0x80-0x9F.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

// The length of the UTF-8 sequence at `at` (2 to 4), or 0 when the bytes
// there are not one: a stray continuation byte, an overlong form, a
// surrogate, a code point past U+10FFFF or a sequence cut short.
std::size_t Utf8Length(std::string_view text, std::size_t at, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // For C3 A9, the lead byte C3 gives length 2 and code 3; the next byte makes it (3 << 6) |
    // 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = at + 1; i < at + length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    // Rejects overlong forms: E0 80 80 decodes to 0, which is below the 0x800 that a three-byte
    // form needs.
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string ShownSystemText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            shown += IsControl(c) ? kControlReplacement : static_cast<char>(c);
            ++at;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = Utf8Length(text, at, code);
        // A valid two-byte C1 control such as C2 85 becomes one '?' for the whole sequence. A byte
        // that starts no valid sequence becomes one '?' and only that byte is skipped, so the next
        // byte is tried afresh.
        if (length == 0 || (code >= 0x80 && code <= 0x9F)) {
            shown += kControlReplacement;
            at += length == 0 ? 1 : length;
            continue;
        }
        shown.append(text.substr(at, length));
        at += length;
    }
    return shown;
}

std::string ShownText(std::string_view received) {
    std::string shown(received);
    for (char& c : shown)
        if (IsControl(static_cast<unsigned char>(c))) c = kControlReplacement;
    return shown;
}

}  // namespace vantrel
