/*
 * Sets a ReportSheet out as rich text and paints that text onto A4 PDF pages. WriteReportPages
 * lays the text out in the writer's own pixels, shrinks the page height for a footer when the text
 * runs past one page, and draws each slice. WriteReportPdf renders into memory and only then saves
 * the bytes with WriteTextFile. A GUI application object is made first when none exists.
 */
#include "report/ReportPdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <memory>

#include "platform/TextFile.h"

namespace {

QString Escaped(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

QString Rows(const ReportSheet::Rows& rows, const QString& suffix = QString()) {
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">");
    for (const auto& [label, text] : rows)
        html += QStringLiteral("<tr><td width=\"45%\">%1</td><td>%2%3</td></tr>")
                    .arg(Escaped(label), Escaped(text), suffix);
    return html + QStringLiteral("</table>");
}

// The command line runs without an application object; text layout needs
// one, and the offscreen platform needs no display.
std::unique_ptr<QGuiApplication> ApplicationForTheCall() {
    // An existing application is used as it is; the nullptr then means the caller owns nothing.
    if (QCoreApplication::instance()) return nullptr;
    // The arguments are static because QGuiApplication keeps referring to argc and argv while it
    // lives. argc is 3 for the name and the two platform words, and the trailing null ends argv.
    static int argc = 3;
    static char name[] = "vantrel";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

ReportSheet::Rows ReportHeaderLines(const ReportSheet& sheet) {
    // An empty variant shows "-" rather than an empty line. Every other empty value is kept here
    // for callers to filter.
    ReportSheet::Rows lines{
        {"Model", sheet.identity.model},
        {"Variant", sheet.identity.variant.empty() ? "-" : sheet.identity.variant},
        {"Firmware", sheet.firmware},
        {"Serial number", sheet.serialNumber},
        {"Tag / location", sheet.tag},
        {"Port", sheet.port},
        {"Date", sheet.date},
        {"Technician", sheet.technician},
    };
    // An instrument without a serial number has no line for it.
    if (sheet.serialNumber.empty())
        std::erase_if(lines, [](const auto& line) { return line.first == "Serial number"; });
    return lines;
}

QString ReportHeaderHtml(const ReportSheet::Rows& lines) {
    QString html = QStringLiteral("<table cellpadding=\"2\">");
    for (const auto& [label, text] : lines)
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(Escaped(label), Escaped(text));
    return html + QStringLiteral("</table>");
}

QString ReportHtml(const ReportSheet& sheet) {
    QString html = QStringLiteral("<h2>Commissioning record</h2>") +
                   ReportHeaderHtml(ReportHeaderLines(sheet)) + QStringLiteral("<h3>Settings</h3>");
    if (!sheet.settingsNote.empty())
        html += QStringLiteral("<p>%1</p>").arg(Escaped(sheet.settingsNote));
    html += Rows(sheet.settings);
    if (!sheet.unsent.empty())
        html += QStringLiteral(
                    "<h3>Edits not sent</h3><p>Changed in the dialog, not sent: the "
                    "instrument still holds the settings above.</p>") +
                Rows(sheet.unsent, QStringLiteral(" (not sent)"));
    // The Live values heading is always written, even when there are neither rows nor a note.
    html += QStringLiteral("<h3>Live values</h3>");
    if (!sheet.live.empty()) html += Rows(sheet.live);
    if (!sheet.liveNote.empty()) html += QStringLiteral("<p>%1</p>").arg(Escaped(sheet.liveNote));
    return html;
}

QString PageFooter(int page, int pages) {
    return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
}

int WriteReportPages(const ReportSheet& sheet, QPdfWriter& writer) {
    return WriteReportPages(ReportHtml(sheet), writer);
}

int WriteReportPages(const QString& html, QPdfWriter& writer) {
    QTextDocument document;
    // Laid out in the writer's own units, so that point sizes mean points
    // on paper.
    document.documentLayout()->setPaintDevice(&writer);
    QFont font = document.defaultFont();
    font.setPointSizeF(10.0);
    document.setDefaultFont(font);
    document.setHtml(html);
    const QRectF paper = writer.pageLayout().paintRectPixels(writer.resolution());
    // A line at the foot of each page for its number, when there is more
    // than one.
    const QFontMetricsF metrics(font, &writer);
    const double footer = metrics.height() * 2;
    document.setPageSize(paper.size());
    // The footer band, two font lines high, is taken off only when a full page gives more than one
    // page. The shorter page may then give more pages still, so pages is read afterwards.
    if (document.pageCount() > 1)
        document.setPageSize(QSizeF(paper.width(), paper.height() - footer));
    const int pages = document.pageCount();
    const double pageHeight = document.pageSize().height();

    QPainter painter(&writer);
    if (!painter.isActive()) return 0;
    for (int page = 0; page < pages; ++page) {
        // The writer starts on its first page, so a new page is asked for only before the second
        // page and later ones.
        if (page > 0) writer.newPage();
        painter.save();
        // Shifting the painter up and clipping to one band of the document puts each slice at the
        // top of its sheet. The second page (index 1) draws the document from pageHeight to 2 *
        // pageHeight.
        painter.translate(0, -page * pageHeight);
        document.drawContents(&painter, QRectF(0, page * pageHeight, paper.width(), pageHeight));
        painter.restore();
        if (pages > 1) {
            painter.setFont(font);
            // The page number sits in the band below the shortened page area, centred at its foot.
            painter.drawText(QRectF(0, paper.height() - footer, paper.width(), footer),
                             Qt::AlignHCenter | Qt::AlignBottom, PageFooter(page + 1, pages));
        }
    }
    painter.end();
    return pages;
}

bool WriteReportPdf(const ReportSheet& sheet, const std::string& path, std::string& error) {
    return WriteReportPdf(ReportHtml(sheet), path, error);
}

bool WriteReportPdf(const QString& html, const std::string& path, std::string& error) {
    const auto application = ApplicationForTheCall();
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("Commissioning record"));
        writer.setCreator(QStringLiteral("Vantrel"));
        if (WriteReportPages(html, writer) == 0) {
            error = "the PDF writer did not start";
            return false;
        }
    }
    return vantrel::WriteTextFile(path, pdf.toStdString(), error);
}
