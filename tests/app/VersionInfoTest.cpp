// The version record: the program's own texts and fixed version, and which
// translation a reader picks for the user's language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/CFileVersionInfo.h"

namespace {

TEST(VersionInfo, OwnRecordCarriesNameVersionAndFixedVersion) {
    CFileVersionInfo info;
    // Create with no argument reads the program's own version record.
    ASSERT_TRUE(info.Create());
    EXPECT_EQ(info.GetProductName(), "Vantrel");
    EXPECT_EQ(info.GetFileVersion(), "3.12");
    EXPECT_EQ(info.GetProductVersion(), "3.12");
    EXPECT_EQ(info.GetFileDescription(), "Diagnostic Tool");
    EXPECT_EQ(info.GetInternalName(), "Vantrel.exe");
    EXPECT_EQ(info.GetOriginalFileName(), "Vantrel.exe");
    EXPECT_FALSE(info.GetLegalCopyright().empty());
    EXPECT_FALSE(info.GetCompanyName().empty());
    EXPECT_TRUE(info.GetComments().empty());
    // The expected text shows the product name, a space, "v" and the version.
    EXPECT_EQ(ProductNameAndVersion(info), "Vantrel v3.12");
    const FixedFileInfo& fixed = info.GetFixedInfo();
    EXPECT_EQ(fixed.Signature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.FileVersionMS, 0x00030000u);  // 3.0
    EXPECT_EQ(fixed.FileVersionLS, 0x00090000u);  // 9.0
    EXPECT_EQ(fixed.ProductVersionMS, 0x00030000u);
    EXPECT_EQ(fixed.ProductVersionLS, 0x00090000u);
    // The program's own record has one translation: language 0x0409 with code page 1252.
    EXPECT_EQ(info.GetTranslation().language, 0x0409);
    EXPECT_EQ(info.GetTranslation().codePage, 1252);
}

TEST(VersionInfo, MissingOrPartialRecord) {
    CFileVersionInfo info;
    ASSERT_TRUE(info.Create());
    const VersionResource none;
    EXPECT_FALSE(info.Create(&none));
    EXPECT_TRUE(info.GetProductName().empty());  // Reset first

    // A fixed block of the wrong size is ignored; the texts are still read.
    VersionResource partial;
    // A three-byte root is the fixed block of the wrong size; the zero Signature below shows it
    // was ignored.
    partial.root = {1, 2, 3};
    partial.translations = {{0x0407, 1252}};
    // In the key, 040704E4 is the only translation written in hex: language 0x0407 and code page
    // 1252, which is 0x04E4.
    partial.values["\\StringFileInfo\\040704E4\\ProductName"] = "Produkt";
    ASSERT_TRUE(info.Create(&partial));
    EXPECT_EQ(info.GetProductName(), "Produkt");
    EXPECT_EQ(info.GetFixedInfo().Signature, 0u);
    // No FileVersion text is given, and the ignored fixed block supplies none either.
    EXPECT_TRUE(info.GetFileVersion().empty());
}

TEST(VersionInfo, TranslationFollowsTheUsersLanguage) {
    // Only the last entry is neutral (0x0000), with code page 1200; the others are German, Spanish
    // and British English.
    const std::vector<VersionTranslation> list = {
        {0x0407, 1252}, {0x0C0A, 1252}, {0x0809, 1252}, {0x0000, 1200}};
    const struct {
        std::uint16_t user;
        std::uint16_t chosen;
    } cases[] = {
        {0x0407, 0x0407},  // exact
        {0x0C07, 0x0407},  // Austrian German: same primary language
        {0x040A, 0x0C0A},  // Spanish by primary language
        {0x0409, 0x0809},  // US English finds British English by primary language
        {0x0411, 0x0000},  // Japanese: neutral
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseTranslation(list, c.user).language, c.chosen) << std::hex << c.user;
    // No neutral entry: English, else the first.
    EXPECT_EQ(ChooseTranslation({{0x0407, 1252}, {0x0809, 1252}}, 0x0411).language, 0x0809);
    // With neither a neutral entry nor English, the first entry is chosen.
    EXPECT_EQ(ChooseTranslation({{0x0407, 1252}, {0x040C, 1252}}, 0x0411).language, 0x0407);
}

TEST(VersionInfo, LanguageComesFromTheLocale) {
    const struct {
        const char* locale;
        std::uint16_t id;
    } cases[] = {{"en_US.UTF-8", 0x0409},
                 {"en_GB.UTF-8", 0x0809},
                 {"de_AT.UTF-8@euro", 0x0C07},
                 {"de_DE", 0x0407},
                 {"fr", 0x040C},
                 {"pt_BR.UTF-8", 0x0416},
                 {"xx_YY", 0},
                 {"C", 0},
                 {"POSIX", 0},
                 {"C.UTF-8", 0},
                 {"", 0}};
    // The encoding and any @modifier are ignored ("de_AT.UTF-8@euro" gives the same 0x0C07 as
    // "de_AT"). A bare "fr" gets 0x040C, and C, POSIX, unknown or empty locales give 0.
    for (const auto& c : cases) EXPECT_EQ(LanguageOfLocale(c.locale), c.id) << c.locale;

    const char* saved = std::getenv("LC_ALL");
    // getenv's pointer may not survive setenv, so the old value is copied into a string first.
    const std::string keep = saved ? saved : "";
    setenv("LC_ALL", "fr_CA.UTF-8", 1);
    // LC_ALL set to fr_CA decides the language, giving 0x0C0C.
    EXPECT_EQ(UserDefaultLanguage(), 0x0C0C);
    // The variable is restored, or unset if it was unset, so later tests see the environment they
    // started with.
    if (saved)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

}  // namespace
