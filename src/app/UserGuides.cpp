#include "app/UserGuides.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <array>
#include <string_view>

#ifndef VANTREL_MANUALS_DIR
#define VANTREL_MANUALS_DIR ""
#endif
#ifndef VANTREL_MANUALS_FROM_BIN
#define VANTREL_MANUALS_FROM_BIN ""
#endif

namespace {

// A row with the variant's letter wins; a row with letter 0 is the model's
// guide for any other variant.
constexpr std::array<UserGuide, 13> kGuides{{
    {Model::Alder, 0, "Alder-Guide.pdf"},
    {Model::Birch, 0, "Birch-Guide.pdf"},
    {Model::Cedar, 0, "Cedar-Guide.pdf"},
    {Model::Dune, 'N', "DuneN2-Guide.pdf"},
    {Model::Dune, 'L', "DuneLW-Guide.pdf"},
    {Model::Dune, 'B', "DuneBN-Guide.pdf"},
    {Model::Dune, 'M', "DuneMB-Guide.pdf"},
    {Model::Dune, 0, "Dune-Guide.pdf"},
    {Model::Eskar, 0, "Eskar-Guide.pdf"},
    {Model::Fern, 0, "Fern-Guide.pdf"},
    {Model::Grove, 0, "Grove-Guide.pdf"},
    {Model::GroveBattery, 0, "GroveBattery-Guide.pdf"},
    // The Dune BN/MB network meter shares the BACnet guide; last, so that
    // the list of files has each once.
    {Model::Dune, 'D', "DuneBN-Guide.pdf"},
}};

constexpr bool SameFile(const char* a, const char* b) {
    return std::string_view(a) == std::string_view(b);
}

// Each model has its own guide, one row, in the order of the model table; a
// variant has at most one row of its own.
constexpr bool OneGuidePerModelInModelOrder() {
    std::size_t next = 0;
    for (const UserGuide& guide : kGuides) {
        if (guide.variantLetter != 0) continue;
        if (next == kModels.size() || guide.model != kModels[next].model) return false;
        ++next;
    }
    for (std::size_t i = 0; i < kGuides.size(); ++i)
        for (std::size_t j = i + 1; j < kGuides.size(); ++j)
            if (kGuides[i].model == kGuides[j].model &&
                kGuides[i].variantLetter == kGuides[j].variantLetter)
                return false;
    return next == kModels.size();
}
static_assert(OneGuidePerModelInModelOrder(),
              "one guide of its own per model, in model order, and one row per variant");

// The list of files leaves out the last row only: its file is listed before
// it, and every other file is listed once.
constexpr bool LastRowSharesAFileListedOnce() {
    const std::size_t listed = kGuides.size() - 1;
    bool shared = false;
    for (std::size_t i = 0; i < listed; ++i) {
        shared = shared || SameFile(kGuides[i].file, kGuides[listed].file);
        for (std::size_t j = i + 1; j < listed; ++j)
            if (SameFile(kGuides[i].file, kGuides[j].file)) return false;
    }
    return shared;
}
static_assert(LastRowSharesAFileListedOnce(), "every guide file listed once");

}  // namespace

std::span<const UserGuide> AllUserGuides() {
    return std::span<const UserGuide>(kGuides).first(kGuides.size() - 1);
}

QString UserGuideFile(Model model, const std::function<bool(char)>& chosen) {
    for (const UserGuide& guide : kGuides)
        if (guide.model == model && guide.variantLetter != 0 && chosen(guide.variantLetter))
            return QString::fromLatin1(guide.file);
    for (const UserGuide& guide : kGuides)
        if (guide.model == model && guide.variantLetter == 0)
            return QString::fromLatin1(guide.file);
    return QString::fromLatin1(kGuides[0].file);
}

QStringList DefaultGuideFolders() {
    QStringList folders{QStringLiteral("Manuals")};
    const QString bin = QCoreApplication::applicationDirPath();
    if (!bin.isEmpty()) {
        const QDir beside(bin);
        folders << beside.filePath(QStringLiteral("Manuals"));
        if (const QString installed = QStringLiteral(VANTREL_MANUALS_FROM_BIN);
            !installed.isEmpty())
            folders << QDir::cleanPath(beside.filePath(installed));
    }
    if (const QString installed = QStringLiteral(VANTREL_MANUALS_DIR); !installed.isEmpty())
        folders << installed;
    folders.removeDuplicates();
    return folders;
}

QString FindUserGuide(const QString& file, const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(file);
        const QFileInfo info(path);
        if (info.isFile() && info.isReadable()) return path;
    }
    return QString();
}
