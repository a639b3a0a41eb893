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

QString Rows(const std::vector<std::pair<std::string, std::string>>& rows) {
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">");
    for (const auto& [label, text] : rows)
        html += QStringLiteral("<tr><td width=\"45%\">%1</td><td>%2</td></tr>")
                    .arg(Escaped(label), Escaped(text));
    return html + QStringLiteral("</table>");
}

// The command line runs without an application object; text layout needs
// one, and the offscreen platform needs no display.
std::unique_ptr<QGuiApplication> ApplicationForTheCall() {
    if (QCoreApplication::instance()) return nullptr;
    static int argc = 3;
    static char name[] = "vantrel";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

QString ReportHtml(const ReportSheet& sheet) {
    QString html = QStringLiteral("<h2>Commissioning record</h2><table cellpadding=\"2\">");
    const std::pair<const char*, std::string> header[] = {
        {"Model", sheet.identity.model},
        {"Variant", sheet.identity.variant.empty() ? "-" : sheet.identity.variant},
        {"Firmware", sheet.firmware},
        {"Port", sheet.port},
        {"Date", sheet.date},
    };
    for (const auto& [label, text] : header)
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(QString::fromLatin1(label), Escaped(text));
    html += QStringLiteral("</table><h3>Settings</h3>") + Rows(sheet.settings);
    html += QStringLiteral("<h3>Live values</h3>");
    if (!sheet.live.empty()) html += Rows(sheet.live);
    if (!sheet.liveNote.empty()) html += QStringLiteral("<p>%1</p>").arg(Escaped(sheet.liveNote));
    return html;
}

bool WriteReportPdf(const ReportSheet& sheet, const std::string& path, std::string& error) {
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

        QTextDocument document;
        // Laid out in the writer's own units, so that point sizes mean
        // points on paper.
        document.documentLayout()->setPaintDevice(&writer);
        document.setHtml(ReportHtml(sheet));
        const QRectF page = writer.pageLayout().paintRectPixels(writer.resolution());
        document.setPageSize(page.size());
        // One page: a long record is set in a smaller type until it fits.
        QFont font = document.defaultFont();
        for (double size = 10.0; size > 3.0; size *= 0.9) {
            font.setPointSizeF(size);
            document.setDefaultFont(font);
            if (document.pageCount() <= 1) break;
        }
        QPainter painter(&writer);
        if (!painter.isActive()) {
            error = "the PDF writer did not start";
            return false;
        }
        document.drawContents(&painter, QRectF(QPointF(0, 0), page.size()));
        painter.end();
    }
    return vantrel::WriteTextFile(path, pdf.toStdString(), error);
}
