/*
 * Lays out a guide's Markdown as an A4 PDF. The text is parsed into a QTextDocument, and every
 * picture it refers to as picture:NAME is added as an image resource under that URL. Each image
 * fragment is then resized to fit the page before the document is printed through a QPdfWriter.
 * Failures are reported on stderr and gathered into one bool instead of stopping the run, so a
 * guide with an unknown picture is still printed but the result is false.
 */
#include "PdfGuide.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace {

// Prefix of the URLs the pictures are stored under; FitPictures strips it from an image's name to
// find the picture again.
const QString kScheme = QStringLiteral("picture:");
// Widest a picture is shown, in the document's pixels (about 15 cm).
constexpr double kMaxPictureWidth = 560;

bool AddPictures(QTextDocument& document, const QString& markdown,
                 const std::map<QString, QImage>& pictures) {
    // Names are lowercase letters, digits and dashes; a reference with any other character does
    // not match, so no resource is added for it here.
    const QRegularExpression reference(QStringLiteral("\\(picture:([a-z0-9-]+)\\)"));
    bool ok = true;
    for (auto it = reference.globalMatch(markdown); it.hasNext();) {
        const QString name = it.next().captured(1);
        const auto found = pictures.find(name);
        // A null image counts as unknown too, so a window picture that could not be taken fails
        // every guide that uses it.
        if (found == pictures.end() || found->second.isNull()) {
            std::fprintf(stderr, "make_guides: unknown picture %s\n", qPrintable(name));
            ok = false;
            // Goes on, so every unknown name is reported in the same run.
            continue;
        }
        document.addResource(QTextDocument::ImageResource, QUrl(kScheme + name), found->second);
    }
    return ok;
}

// Pictures wider than the page are shown smaller, keeping their shape.
void FitPictures(QTextDocument& document, const std::map<QString, QImage>& pictures) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            // The image name is the URL, e.g. picture:trend; dropping the scheme's 8 characters
            // gives the map key trend. Images under any other name keep their size.
            const auto found = pictures.find(format.name().mid(kScheme.size()));
            if (found == pictures.end()) continue;
            const QSize size = found->second.size();
            // Example: an 800×600 picture becomes 560 wide and 560 × 600 / 800 = 420 high; a
            // 400-wide one stays 400. max(1, …) keeps a zero-width image from dividing by zero.
            const double width = std::min<double>(size.width(), kMaxPictureWidth);
            format.setWidth(width);
            format.setHeight(width * size.height() / std::max(1, size.width()));
            // The new format is applied through a cursor that selects just this fragment.
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
}

}  // namespace

bool WritePdfGuide(const QString& path, const QString& title, const QString& markdown,
                   const std::map<QString, QImage>& pictures) {
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    document.setDefaultStyleSheet(QStringLiteral("h1, h2, h3 { color: #0078C0; }"));
    // Setting the text clears the document's resources: pictures go in after.
    document.setMarkdown(markdown);
    // An unknown picture makes ok false, but the PDF is still printed.
    bool ok = AddPictures(document, markdown, pictures);
    FitPictures(document, pictures);

    QPdfWriter writer(path);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Vantrel"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
    document.print(&writer);
    // Success is judged by the file being there and non-empty after printing.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
        std::fprintf(stderr, "make_guides: could not write %s\n", qPrintable(path));
        ok = false;
    }
    return ok;
}
