// make_icons: the desktop icon at every hicolor size, drawn afresh at each
// size rather than scaled from one picture.
//
//   make_icons OUTPUT_DIR SIZE...   (writes OUTPUT_DIR/SIZExSIZE/apps/vantrel.png)
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "Drawings.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_DIR SIZE...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (size < 8 || size > 1024 || !out.mkpath(folder) ||
            !drawings::Icon(size).save(out.filePath(folder + QStringLiteral("/vantrel.png")))) {
            std::fprintf(stderr, "make_icons: cannot write the %s-pixel icon\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
