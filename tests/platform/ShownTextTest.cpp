// Text from an instrument as a window or a terminal shows it: control
// characters, which a terminal would act on, are replaced one for one.
#include <gtest/gtest.h>

#include <string>

#include "platform/ShownText.h"

namespace {

using namespace std::string_literals;

TEST(ShownText, ReplacesEachControlCharacterAndKeepsTheRest) {
    const struct {
        std::string received;
        std::string shown;
    } cases[] = {
        {"Flow Rate", "Flow Rate"},
        {"", ""},
        // ESC starts a terminal command; CR and LF would move the line.
        {"\x1B[2J\x1B]0;x\x07", "?[2J?]0;x?"},
        {"a\rb\nc\td", "a?b?c?d"},
        {"nul\0end"s, "nul?end"},
        {"del\x7F", "del?"},
        // Single-byte texts: 0x80-0x9F are the C1 controls (0x9B a CSI).
        {"\x9B"
         "31m\x80\x9F",
         "?31m??"},
        // Printable bytes above them stay, so the text goes back as read.
        {"Temp\xB0"
         "F \xE9t\xE9",
         "Temp\xB0"
         "F \xE9t\xE9"},
    };
    for (const auto& c : cases) EXPECT_EQ(vantrel::ShownText(c.received), c.shown) << c.received;
}

}  // namespace

namespace {

TEST(ShownSystemText, KeepsUtf8AndReplacesControlsAndBrokenSequences) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"FT232R USB UART", "FT232R USB UART"},
        {"M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x94\x8C",
         "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x94\x8C"},
        {"\x1B[2Jx\n", "?[2Jx?"},
        // U+009B, the C1 CSI, written as UTF-8.
        {"\xC2\x9B"
         "31m",
         "?31m"},
        // A stray continuation byte, a lone lead byte, an overlong '/', a
        // surrogate, a sequence cut at the end: one '?' a byte.
        {"a\x80z", "a?z"},
        {"\xC3z", "?z"},
        {"\xC0\xAF", "??"},
        {"\xED\xA0\x80", "???"},
        {"ok\xE2\x82", "ok??"},
    };
    for (const auto& c : cases) EXPECT_EQ(vantrel::ShownSystemText(c.text), c.shown) << c.text;
}

}  // namespace
