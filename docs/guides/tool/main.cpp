// make_guides: builds the user guides (one PDF per model and Dune variant)
// from the Markdown sources beside this folder, with pictures of the real
// windows taken on the offscreen platform.
//
//   make_guides SOURCE_DIR OUTPUT_DIR
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "PdfGuide.h"
#include "WindowPictures.h"
#include "app/UserGuides.h"
#include "platform/SettingsStore.h"

namespace {

// The offscreen platform says for every window that it cannot size it to
// its hints, and that it cannot raise a pane's window; that is no news for
// pictures.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints")) ||
        message.contains(QLatin1String("XDG_RUNTIME_DIR")) ||
        message.contains(QLatin1String("does not support raise()")))
        return;
    std::fprintf(stderr, "%s%s\n", type == QtDebugMsg ? "" : "make_guides: ", qPrintable(message));
}

// What each guide is made of: its title and its sources, in order. A new
// guide is one line here and its Markdown file.
struct GuideContents {
    const char* file;
    const char* title;
    std::vector<const char*> sources;
};

const GuideContents kContents[] = {
    {"Alder-Guide.pdf", "Alder", {"start.md", "alder.md", "troubleshooting.md"}},
    {"Birch-Guide.pdf", "Birch", {"start.md", "birch.md", "troubleshooting.md"}},
    {"Cedar-Guide.pdf", "Cedar", {"start.md", "cedar.md", "troubleshooting.md"}},
    {"Fern-Guide.pdf", "Fern", {"start.md", "fern.md", "troubleshooting.md"}},
    {"Dune-Guide.pdf", "Dune", {"start.md", "dune.md", "troubleshooting.md"}},
    {"DuneN2-Guide.pdf", "DuneN2", {"start.md", "dune.md", "dune-n2.md", "troubleshooting.md"}},
    {"DuneLW-Guide.pdf", "DuneLW", {"start.md", "dune.md", "dune-lw.md", "troubleshooting.md"}},
    {"DuneBN-Guide.pdf",
     "DuneBN and Dune BN/MB",
     {"start.md", "dune.md", "dune-bn.md", "troubleshooting.md"}},
    {"DuneMB-Guide.pdf", "DuneMB", {"start.md", "dune.md", "dune-mb.md", "troubleshooting.md"}},
    {"Eskar-Guide.pdf", "Eskar", {"start.md", "eskar.md", "troubleshooting.md"}},
    {"Grove-Guide.pdf", "Grove", {"start.md", "grove.md", "troubleshooting.md"}},
    {"GroveBattery-Guide.pdf",
     "Grove Battery",
     {"start.md", "grovebattery.md", "troubleshooting.md"}},
};

const GuideContents* ContentsOf(const QString& file) {
    for (const GuideContents& contents : kContents)
        if (file == QLatin1String(contents.file)) return &contents;
    return nullptr;
}

bool ReadSources(const QDir& sourceDir, const GuideContents& contents, QString& markdown) {
    markdown = QStringLiteral("# Vantrel User Guide: %1\n\n").arg(QLatin1String(contents.title));
    for (const char* source : contents.sources) {
        QFile file(sourceDir.filePath(QLatin1String(source)));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "make_guides: cannot read %s\n", qPrintable(file.fileName()));
            return false;
        }
        markdown += QString::fromUtf8(file.readAll())
                        .replace(QLatin1String("{MODEL}"), QLatin1String(contents.title));
        markdown += QLatin1String("\n\n");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The files it builds, one a line, for the build's check against the
    // list it installs.
    if (argc == 2 && std::string_view(argv[1]) == "--list") {
        for (const UserGuide& guide : AllUserGuides()) std::printf("%s\n", guide.file);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_guides SOURCE_DIR OUTPUT_DIR\n");
        return 2;
    }
    // The pictures are drawn off screen, and the window's remembered model
    // and port go to a settings store of this run only.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietOffscreenNotes);
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    vantrel::SettingsStore::ResetUser();
    QApplication app(argc, argv);

    const QDir sourceDir(QString::fromLocal8Bit(argv[1]));
    const QDir outputDir(QString::fromLocal8Bit(argv[2]));
    if (!outputDir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_guides: cannot create %s\n", argv[2]);
        return 1;
    }
    std::map<QString, QImage> pictures;
    bool ok = TakeWindowPictures(pictures);
    // Every guide the Help menu can open is built, and only those.
    for (const UserGuide& guide : AllUserGuides()) {
        const QString file = QLatin1String(guide.file);
        const GuideContents* contents = ContentsOf(file);
        QString markdown;
        if (!contents) {
            std::fprintf(stderr, "make_guides: no contents for %s\n", guide.file);
            ok = false;
        } else if (!ReadSources(sourceDir, *contents, markdown) ||
                   !WritePdfGuide(
                       outputDir.filePath(file),
                       QStringLiteral("Vantrel User Guide: %1").arg(QLatin1String(contents->title)),
                       markdown, pictures)) {
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
