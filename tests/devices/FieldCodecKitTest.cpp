// The codec kit the record tables share: a value that is no number never
// goes out as a number.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "devices/CDuneDevice.h"
#include "devices/EskarCodecs.h"
#include "devices/FieldCodecs.h"
#include "devices/GroveCodecs.h"

namespace {

TEST(FieldCodecKit, NumberOfWidensWholeNumbersAndFindsNoNumberInText) {
    EXPECT_EQ(NumberOf(FieldValue(2.5)), 2.5);
    EXPECT_EQ(NumberOf(FieldValue(std::int32_t{-7})), -7.0);
    EXPECT_TRUE(std::isnan(NumberOf(FieldValue(std::string("12")))));
    EXPECT_TRUE(std::isnan(NumberOf(FieldValue('4'))));
}

// A text or a character where a setting holds a number (a settings file or
// a record of the wrong kind) is refused by every setting that checks its
// number, whichever family's wire form it takes, rather than written as 0.
TEST(FieldCodecKit, NumericSettingsRefuseAValueThatIsNoNumber) {
    struct Case {
        const char* what;
        const FieldCodec* codec;
        const char* key;
    };
    const auto dune = [](DuneVariantKind variant, const char* field) {
        return DuneSettingOf(variant, field)->codec;
    };
    const Case cases[] = {
        {"fixed point", &kFixedPointSetting, "k"},
        {"scientific", &kScientificSetting, "H"},
        {"short fixed", &kShortFixedSetting, "u"},
        {"whole number", &kWholeNumberSetting, "w"},
        {"Eskar single bits", &kSingleBitsSetting, "k"},
        {"Eskar hex whole", &kHex8WholeSetting, "s"},
        {"Eskar five digits", &kFiveDigitSetting, "U"},
        {"Battery fixed point", &kBatteryFixedPointSetting, "k"},
        {"Battery pulse volume", &kBatteryPulseVolumeSetting, "x"},
        {"N2 float", dune(DuneVariantKind::N2, "KFactor"), "k"},
        {"N2 integer", dune(DuneVariantKind::N2, "PulseWidth"), "w"},
        {"BN/MB byte", dune(DuneVariantKind::Net, "NetworkAddress"), "A"},
        {"BN/MB cut fixed", dune(DuneVariantKind::Net, "T1Correction"), "1"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.codec, nullptr) << c.what;
        for (const FieldValue& value : {FieldValue(std::string("0")), FieldValue('0')})
            EXPECT_TRUE(c.codec->refusal(c.key, value))
                << c.what << " took " << FieldValueText(value);
    }
}

}  // namespace
