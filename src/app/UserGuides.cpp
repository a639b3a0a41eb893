/*
 * Lists and locates the user guide PDFs that the model bindings name. AllUserGuides builds its
 * list once, on first use, with each file name appearing only once. UserGuideFile chooses a
 * variant's own file or its model's file. DefaultGuideFolders gives the folders to search, in
 * order, and FindUserGuide returns the first readable copy found in them.
 */
#include "app/UserGuides.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <string_view>
#include <vector>

#ifndef VANTREL_MANUALS_DIR
// When the build defines no value, the name stays empty and DefaultGuideFolders leaves that folder
// out.
#define VANTREL_MANUALS_DIR ""
#endif
#ifndef VANTREL_MANUALS_FROM_BIN
#define VANTREL_MANUALS_FROM_BIN ""
#endif

namespace {

// The models' own guides, then the variants' that are not listed yet, in
// binding order.
std::vector<UserGuide> ListGuides() {
    std::vector<UserGuide> guides;
    // Files are matched by their text with a linear scan. A model's guide is added before its
    // variants' guides, so a variant naming the same file as its model gets no row of its own.
    auto add = [&guides](Model model, char letter, const char* file) {
        for (const UserGuide& listed : guides)
            if (std::string_view(listed.file) == file) return;
        guides.push_back({model, letter, file});
    };
    for (const ModelBinding& binding : ModelBindings()) {
        add(binding.model, 0, binding.guide);
        for (const ModelVariant& variant : binding.variants)
            if (variant.guide) add(binding.model, variant.letter, variant.guide);
    }
    return guides;
}

}  // namespace

std::span<const UserGuide> AllUserGuides() {
    // The list is built on the first call only; the language makes the initialisation of this
    // static happen once even with several threads.
    static const std::vector<UserGuide> guides = ListGuides();
    return guides;
}

QString UserGuideFile(const ModelBinding& binding, const ModelVariant& variant) {
    return QString::fromLatin1(GuideOf(binding, variant));
}

QString UserGuideFile(Model model, const std::function<bool(char)>& chosen) {
    const ModelBinding& binding = BindingOf(model);
    // Letter 0 marks a model-wide row and is skipped; the first variant whose letter `chosen`
    // accepts decides the file.
    for (const ModelVariant& variant : binding.variants)
        if (variant.letter != 0 && chosen(variant.letter)) return UserGuideFile(binding, variant);
    return QString::fromLatin1(binding.guide);
}

QStringList DefaultGuideFolders() {
    QStringList folders{QStringLiteral("Manuals")};
    const QString bin = QCoreApplication::applicationDirPath();
    if (!bin.isEmpty()) {
        const QDir beside(bin);
        folders << beside.filePath(QStringLiteral("Manuals"));
        // A relative install path is joined to the program's folder and cleaned, so ".." parts are
        // resolved.
        if (const QString installed = QStringLiteral(VANTREL_MANUALS_FROM_BIN);
            !installed.isEmpty())
            folders << QDir::cleanPath(beside.filePath(installed));
    }
    if (const QString installed = QStringLiteral(VANTREL_MANUALS_DIR); !installed.isEmpty())
        folders << installed;
    // removeDuplicates keeps the first occurrence of each folder, so the search order is
    // preserved.
    folders.removeDuplicates();
    return folders;
}

QString FindUserGuide(const QString& file, const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(file);
        const QFileInfo info(path);
        // isFile rules out a directory that happens to have the guide's name.
        if (info.isFile() && info.isReadable()) return path;
    }
    return QString();
}
