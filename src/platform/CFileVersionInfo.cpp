/*
 * Builds the program's own version record once and reads any version record into a
 * CFileVersionInfo. Create resets the reader and picks a translation with ChooseTranslation, based
 * on the user's language from UserDefaultLanguage and the locale table. It then looks up each of
 * the twelve texts under "\StringFileInfo\<key>\<name>" for that translation. The fixed block
 * travels as 52 little-endian bytes, written by Pack and read back by Unpack only when its size is
 * exactly that.
 */
#include "platform/CFileVersionInfo.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#ifndef VANTREL_VERSION_TEXT
#define VANTREL_VERSION_TEXT "3.12"
#endif

namespace {

constexpr std::uint16_t kEnglishUs = 0x0409;
constexpr std::uint16_t kCodePageWestern = 1252;

// Names of the texts in the order of CFileVersionInfo's fields.
constexpr std::array<const char*, 12> kTextNames{
    "CompanyName",    "FileDescription",  "FileVersion",  "InternalName",
    "LegalCopyright", "OriginalFilename", "ProductName",  "ProductVersion",
    "Comments",       "LegalTrademarks",  "PrivateBuild", "SpecialBuild"};

// Four uppercase hex digits of the language come first, then four of the code page. For example,
// {0x0409, 1252} gives "040904E4", and a zero translation gives "00000000".
std::string TranslationKey(VersionTranslation t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X%04X", t.language, t.codePage);
    return buf;
}

// Each of the 13 words goes out low byte first, giving the 52 bytes that Create checks for before
// unpacking.
std::vector<std::uint8_t> Pack(const FixedFileInfo& f) {
    const std::uint32_t words[] = {
        f.Signature,        f.StrucVersion,  f.FileVersionMS, f.FileVersionLS, f.ProductVersionMS,
        f.ProductVersionLS, f.FileFlagsMask, f.FileFlags,     f.FileOS,        f.FileType,
        f.FileSubtype,      f.FileDateMS,    f.FileDateLS};
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    return bytes;
}

// Reads 52 bytes without checking the size, so callers must pass at least that many; Create passes
// exactly 52.
FixedFileInfo Unpack(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t words[13] = {};
    for (std::size_t i = 0; i < 13; ++i)
        for (std::size_t b = 0; b < 4; ++b) words[i] |= std::uint32_t{bytes[4 * i + b]} << (8 * b);
    FixedFileInfo f;
    std::uint32_t* fields[] = {&f.Signature,     &f.StrucVersion,     &f.FileVersionMS,
                               &f.FileVersionLS, &f.ProductVersionMS, &f.ProductVersionLS,
                               &f.FileFlagsMask, &f.FileFlags,        &f.FileOS,
                               &f.FileType,      &f.FileSubtype,      &f.FileDateMS,
                               &f.FileDateLS};
    for (std::size_t i = 0; i < 13; ++i) *fields[i] = words[i];
    return f;
}

// Only eight of the twelve texts are set, so Comments, LegalTrademarks, PrivateBuild and
// SpecialBuild read back empty. The FileVersion and ProductVersion texts come from
// VANTREL_VERSION_TEXT, which the build may define.
VersionResource MakeOwnResource() {
    FixedFileInfo fixed;
    fixed.Signature = 0xFEEF04BD;
    fixed.StrucVersion = 0x00010000;
    fixed.FileVersionMS = 0x00030000;  // 3.0
    fixed.FileVersionLS = 0x00090000;  // 9.0
    fixed.ProductVersionMS = 0x00030000;
    fixed.ProductVersionLS = 0x00090000;
    fixed.FileFlagsMask = 0x3F;
    fixed.FileOS = 0x00040004;  // 32-bit Windows NT, as the record always said
    fixed.FileType = 1;         // an application

    VersionResource r;
    r.root = Pack(fixed);
    const VersionTranslation t{kEnglishUs, kCodePageWestern};
    r.translations.push_back(t);
    const std::string prefix = "\\StringFileInfo\\" + TranslationKey(t) + "\\";
    const std::pair<const char*, const char*> texts[] = {
        {"CompanyName", "Vantrel Instruments"},
        {"FileDescription", "Diagnostic Tool"},
        {"FileVersion", VANTREL_VERSION_TEXT},
        {"InternalName", "Vantrel.exe"},
        {"LegalCopyright", "Copyright (C) Vantrel Instruments. All rights reserved."},
        {"OriginalFilename", "Vantrel.exe"},
        {"ProductName", "Vantrel"},
        {"ProductVersion", VANTREL_VERSION_TEXT},
    };
    for (const auto& [name, text] : texts) r.values[prefix + name] = text;
    return r;
}

struct LocaleLanguage {
    std::string_view locale;  // "de" (primary) or "de_AT" (exact)
    std::uint16_t id;
};

// Primary languages with their default sub-language, then the countries whose
// id differs from that default.
constexpr LocaleLanguage kLanguages[] = {
    {"ar", 0x0401},    {"bg", 0x0402},    {"ca", 0x0403},    {"zh", 0x0804},    {"cs", 0x0405},
    {"da", 0x0406},    {"de", 0x0407},    {"el", 0x0408},    {"en", 0x0409},    {"es", 0x0C0A},
    {"fi", 0x040B},    {"fr", 0x040C},    {"he", 0x040D},    {"hu", 0x040E},    {"is", 0x040F},
    {"it", 0x0410},    {"ja", 0x0411},    {"ko", 0x0412},    {"nl", 0x0413},    {"nb", 0x0414},
    {"no", 0x0414},    {"nn", 0x0814},    {"pl", 0x0415},    {"pt", 0x0416},    {"ro", 0x0418},
    {"ru", 0x0419},    {"hr", 0x041A},    {"sk", 0x041B},    {"sv", 0x041D},    {"th", 0x041E},
    {"tr", 0x041F},    {"id", 0x0421},    {"uk", 0x0422},    {"sl", 0x0424},    {"et", 0x0425},
    {"lv", 0x0426},    {"lt", 0x0427},    {"vi", 0x042A},    {"hi", 0x0439},    {"zh_TW", 0x0404},
    {"zh_HK", 0x0C04}, {"zh_SG", 0x1004}, {"de_CH", 0x0807}, {"de_AT", 0x0C07}, {"de_LU", 0x1007},
    {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409}, {"en_IE", 0x1809},
    {"en_ZA", 0x1C09}, {"en_IN", 0x4009}, {"es_MX", 0x080A}, {"es_AR", 0x2C0A}, {"es_CO", 0x240A},
    {"es_CL", 0x340A}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"fr_LU", 0x140C},
    {"it_CH", 0x0810}, {"nl_BE", 0x0813}, {"pt_PT", 0x0816}, {"sv_FI", 0x081D},
};

}  // namespace

const VersionResource& OwnVersionResource() {
    // Built on the first call and shared afterwards; the language makes that first construction
    // happen once, even across threads.
    static const VersionResource own = MakeOwnResource();
    return own;
}

// An exact name wins over its primary language. For example, "de_AT" gives 0x0C07, while "de_DE"
// has no row of its own and falls back to "de", 0x0407. A name found in neither pass gives 0.
std::uint16_t LanguageOfLocale(const std::string& locale) {
    // "de_AT.UTF-8@euro" -> "de_AT"
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return 0;
    const std::string primary = name.substr(0, name.find('_'));
    for (const auto& l : kLanguages)
        if (l.locale == name) return l.id;
    for (const auto& l : kLanguages)
        if (l.locale == primary) return l.id;
    return 0;
}

std::uint16_t UserDefaultLanguage() {
    // The first variable that is set and non-empty decides, even when it maps to 0: LC_ALL=C with
    // LANG=de_DE gives 0.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return LanguageOfLocale(value);
    }
    return 0;
}

// Take the list {0x0407, 0x0409}. For user 0x0C07 there is no exact match, and low byte 0x07 picks
// 0x0407. For user 0, nothing matches 0 either way, so the code tries 9 and takes 0x0409 by its
// low byte.
VersionTranslation ChooseTranslation(const std::vector<VersionTranslation>& list,
                                     std::uint16_t userLanguage) {
    const auto find = [&](auto match) -> const VersionTranslation* {
        for (const auto& t : list)
            if (match(t.language)) return &t;
        return nullptr;
    };
    const auto exactly = [](std::uint16_t lang) {
        return [lang](std::uint16_t l) { return l == lang; };
    };
    const auto byPrimary = [](std::uint16_t lang) {
        return [lang](std::uint16_t l) { return (l & 0xFF) == (lang & 0xFF); };
    };
    if (auto t = find(exactly(userLanguage))) return *t;
    if (auto t = find(byPrimary(userLanguage))) return *t;
    for (std::uint16_t fallback : {std::uint16_t{0}, std::uint16_t{9}}) {
        if (auto t = find(exactly(fallback))) return *t;
        if (auto t = find(byPrimary(fallback))) return *t;
    }
    return list.front();
}

void CFileVersionInfo::Reset() {
    fixed_ = {};
    translation_ = {};
    for (auto& t : text_) t.clear();
}

bool CFileVersionInfo::Create(const VersionResource* module) {
    // Clears the previous read first, so texts a new record lacks come back empty rather than
    // stale.
    Reset();
    const VersionResource& record = module ? *module : OwnVersionResource();
    if (record.empty()) return false;
    // A root block of any other size leaves the fixed info all zero.
    if (record.root.size() == 52) fixed_ = Unpack(record.root);
    // This must come before the prefix, which is built from the chosen translation. Without
    // translations, translation_ stays {0, 0} and texts are looked up under "00000000".
    if (!record.translations.empty())
        translation_ = ChooseTranslation(record.translations, UserDefaultLanguage());
    const std::string prefix = "\\StringFileInfo\\" + TranslationKey(translation_) + "\\";
    for (std::size_t i = 0; i < kTextNames.size(); ++i) {
        const auto it = record.values.find(prefix + kTextNames[i]);
        // Texts the record lacks for this translation stay empty.
        if (it != record.values.end()) text_[i] = it->second;
    }
    return true;
}

std::string ProductNameAndVersion(const CFileVersionInfo& version) {
    // With no record read, both texts are empty and the result is " v".
    return version.GetProductName() + " v" + version.GetFileVersion();
}
