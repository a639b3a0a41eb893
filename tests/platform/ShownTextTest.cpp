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
