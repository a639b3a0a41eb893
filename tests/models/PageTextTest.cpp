// Page writes as plain text: what the command line's poll prints.
#include <gtest/gtest.h>

#include "models/PageText.h"

namespace {

// The cases show tags dropped, entities decoded (both &#176; and &deg; give the UTF-8 degree
// sign), <br> forms turned into a space, and surrounding whitespace trimmed. An unclosed trailing
// tag is cut.
TEST(PageText, MarkupShowsAsThePageWouldShowIt) {
    // Control characters named by a reference come out as U+FFFD. The "c" is a separate literal
    // because a hex escape would otherwise swallow it. &#1114112; is one past the last Unicode
    // code point, so it stays as text.
    const struct {
        const char* markup;
        const char* shown;
    } cases[] = {
        {"68.54 &#176; F", "68.54 \xC2\xB0 F"},
        {"<b>High Alarm Activated</b>", "High Alarm Activated"},
        {"Flow is in the &lt; direction", "Flow is in the < direction"},
        {"Flow is in the &amp; direction", "Flow is in the & direction"},
        {"Target N2 Addr is 248 (<a href=\"#\" id=\"ButtonChangeN2Address\">Change</a>)"
         "&nbsp;&nbsp; <a href=\"#\" id=\"ButtonN2AdvancedSettings\"> N2 Advanced Settings</a>",
         "Target N2 Addr is 248 (Change)   N2 Advanced Settings"},
        {"one<br>two<BR/>three", "one two three"},
        {"  spaced \r\n  out  ", "spaced out"},
        {"&#x41;&#66;&deg;", "AB\xC2\xB0"},
        // A control character a reference names does not reach the terminal.
        {"a&#27;[2Jb&#x9b;c",
         "a\xEF\xBF\xBD[2Jb\xEF\xBF\xBD"
         "c"},
        // What names nothing stays as written.
        {"R&D &bogus; &#; &#xZZ; &#1114112; 5 & 6", "R&D &bogus; &#; &#xZZ; &#1114112; 5 & 6"},
        {"cut <b", "cut"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainTextOfMarkup(c.markup), c.shown) << c.markup;
}

TEST(PageText, TextWritesAreShownAsTheyAre) {
    // A Text write keeps entities and tags exactly as written.
    const PageWrite text{"FlowRate", PageWrite::Kind::Text, "1 &lt; <b>2</b>"};
    EXPECT_EQ(PlainPageText(text), "1 &lt; <b>2</b>");
    // The same value written as markup is converted, so the kind alone decides.
    const PageWrite markup{"FlowRate", PageWrite::Kind::Markup, "1 &lt; <b>2</b>"};
    EXPECT_EQ(PlainPageText(markup), "1 < 2");
}

}  // namespace
