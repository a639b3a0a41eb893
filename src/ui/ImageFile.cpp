/*
 * Encodes the picture into an in-memory buffer first, in `format` or else the format named by the
 * path's upper-cased suffix, and only then hands the whole byte block to vantrel::WriteTextFile,
 * so an encoding failure writes nothing.
 */
#include "ui/ImageFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QPixmap>

#include "platform/TextFile.h"

bool WriteImageFile(const QPixmap& picture, const QString& path, std::string& error,
                    const char* format) {
    const QByteArray suffix = QFileInfo(path).suffix().toUpper().toLatin1();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format ? format : suffix.constData())) {
        error = "the picture could not be encoded";
        return false;
    }
    return vantrel::WriteTextFile(
        path.toStdString(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
}
