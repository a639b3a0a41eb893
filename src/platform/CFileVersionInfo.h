#pragma once
// The program's version record (name, version, copyright) and the reader the
// title bar and the about box take their texts from. The record is compiled
// in; a "module" is any version record, null meaning the program's own.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The fixed part of a version record: 13 little-endian 32-bit words.
struct FixedFileInfo {
    std::uint32_t Signature = 0;
    std::uint32_t StrucVersion = 0;
    std::uint32_t FileVersionMS = 0;
    std::uint32_t FileVersionLS = 0;
    std::uint32_t ProductVersionMS = 0;
    std::uint32_t ProductVersionLS = 0;
    std::uint32_t FileFlagsMask = 0;
    std::uint32_t FileFlags = 0;
    std::uint32_t FileOS = 0;
    std::uint32_t FileType = 0;
    std::uint32_t FileSubtype = 0;
    std::uint32_t FileDateMS = 0;
    std::uint32_t FileDateLS = 0;
};

struct VersionTranslation {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
};

// A version record as stored with a program.
struct VersionResource {
    std::vector<std::uint8_t> root;  // the fixed block, 52 bytes when present
    std::vector<VersionTranslation> translations;
    // "\StringFileInfo\<lang><codepage>\<name>" -> text
    std::map<std::string, std::string> values;

    bool empty() const { return root.empty() && translations.empty() && values.empty(); }
};

// The program's own record.
const VersionResource& OwnVersionResource();

// The user's language as a 16-bit language id (0x0409 for en_US), taken from
// LC_ALL, LC_MESSAGES or LANG in that order; 0 (neutral) for C, POSIX or none.
std::uint16_t UserDefaultLanguage();
// The same for one locale name such as "de_AT.UTF-8".
std::uint16_t LanguageOfLocale(const std::string& locale);

class CFileVersionInfo {
public:
    virtual ~CFileVersionInfo() = default;
    virtual void Reset();

    // Reads `module` (null: the program's own record) in the translation that
    // suits the user's language best. False when there is no record.
    bool Create(const VersionResource* module = nullptr);

    const FixedFileInfo& GetFixedInfo() const { return fixed_; }
    VersionTranslation GetTranslation() const { return translation_; }
    const std::string& GetCompanyName() const { return text_[kCompanyName]; }
    const std::string& GetFileDescription() const { return text_[kFileDescription]; }
    const std::string& GetFileVersion() const { return text_[kFileVersion]; }
    const std::string& GetInternalName() const { return text_[kInternalName]; }
    const std::string& GetLegalCopyright() const { return text_[kLegalCopyright]; }
    const std::string& GetOriginalFileName() const { return text_[kOriginalFileName]; }
    const std::string& GetProductName() const { return text_[kProductName]; }
    const std::string& GetProductVersion() const { return text_[kProductVersion]; }
    const std::string& GetComments() const { return text_[kComments]; }
    const std::string& GetLegalTrademarks() const { return text_[kLegalTrademarks]; }
    const std::string& GetPrivateBuild() const { return text_[kPrivateBuild]; }
    const std::string& GetSpecialBuild() const { return text_[kSpecialBuild]; }

private:
    enum Text {
        kCompanyName,
        kFileDescription,
        kFileVersion,
        kInternalName,
        kLegalCopyright,
        kOriginalFileName,
        kProductName,
        kProductVersion,
        kComments,
        kLegalTrademarks,
        kPrivateBuild,
        kSpecialBuild,
        kTextCount
    };

    FixedFileInfo fixed_;
    VersionTranslation translation_;
    std::array<std::string, kTextCount> text_;
};

// The translation a reader picks for `userLanguage`: the exact language, then
// the same primary language (low byte), then neutral, then English, else the
// first entry. `list` must not be empty.
VersionTranslation ChooseTranslation(const std::vector<VersionTranslation>& list,
                                     std::uint16_t userLanguage);

// "%s v%s" of the product name and the file version: the window title and the
// about box's first line.
std::string ProductNameAndVersion(const CFileVersionInfo& version);
