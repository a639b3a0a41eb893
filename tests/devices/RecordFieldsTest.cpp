// Records as JSON: whatever bytes an instrument sends and whatever numbers a
// record holds, the output is valid JSON.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "devices/CAlderDevice.h"
#include "devices/CBirchDevice.h"

namespace {

TEST(RecordFieldsTest, JsonQuotedEscapesAllButPrintableAscii) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", R"("")"},
        {"1.07 gpm", R"("1.07 gpm")"},
        {R"(a"b\c)", R"("a\"b\\c")"},
        {"\r\n\t"s, R"("\u000d\u000a\u0009")"},
        {"a\0b"s, R"("a\u0000b")"},
        {"~\x7F", R"("~\u007f")"},
        // Bytes above 0x7F are not taken as UTF-8: each is escaped on its own.
        {"\xB5\xC3\xA9\xFF", R"("\u00b5\u00c3\u00a9\u00ff")"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonQuoted(c.text), c.expected) << c.expected;
}

// NaN and both infinities are written as null, and finite numbers keep a short form such as 2.5 or
// -7. The Alder's InputType of 0 comes out as an empty string. A control byte in a text field is
// escaped just as JsonQuoted escapes it.
TEST(RecordFieldsTest, RecordJsonWritesNullForNumbersJsonCannotHold) {
    AlderRecord alder;
    alder.ModelText = "Al\001der";
    alder.Version = "1.07";
    alder.InputType = 0;
    alder.KFactor = std::numeric_limits<double>::quiet_NaN();
    alder.Offset = -std::numeric_limits<double>::infinity();
    alder.Rate20mA = 2.5;
    alder.ValueT = -7;
    EXPECT_EQ(RecordJson(alder),
              R"({"ModelText": "Al\u0001der", "Version": "1.07", "ValueZ": 0, "InputType": "", )"
              R"("KFactor": null, "Offset": null, "Rate20mA": 2.5, "Rate4mA": 0, )"
              R"("FilterCoefficient": 0, "CurrentRate": 0, "ValueI": 0, "ValueT": -7, )"
              R"("Value4n20": 0, "UnitsCode": 0})");

    // Only fragments of the Birch output are checked, so the order of the members not set here is
    // left open. The closing brace after PulseUnitsCode shows that it ends the object, and the
    // character 'p' is written as the string "p".
    BirchRecord birch;
    birch.InputType = 'p';
    birch.CurrentRate = std::numeric_limits<double>::infinity();
    birch.PulseUnitsCode = 48;
    const std::string json = RecordJson(birch);
    EXPECT_NE(json.find(R"("InputType": "p", )"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("CurrentRate": null, )"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("PulseUnitsCode": 48})"), std::string::npos) << json;
}

}  // namespace
