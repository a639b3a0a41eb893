/*
 * Registers the compiled-in resources once, through a function-local static, before the style
 * sheet or the icon is read from them. A style sheet that cannot be opened gives an empty string.
 */
#include "app/pages/PageResources.h"

#include <QFile>

void InitVantrelResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(vantrel);
        return true;
    }();
    (void)registered;
}

QString PageStyleSheet() {
    InitVantrelResources();
    QFile file(QStringLiteral(":/style.qss"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

QIcon VantrelAppIcon() {
    InitVantrelResources();
    return QIcon(QStringLiteral(":/icon_137.png"));
}
