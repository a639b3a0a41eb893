#pragma once
// The commissioning report as a PDF, drawn with Qt's text layout and PDF
// writer (Qt GUI only, no widgets); a report longer than a page is numbered
// "Page 1 of 2" at the foot of each page. The command line has no
// application object: one on the offscreen platform is made for the call.
#include <QString>
#include <string>

#include "devices/ReportSheet.h"

// The report as the rich text laid out on the page.
QString ReportHtml(const ReportSheet& sheet);
// The lines at the head of a report, label and text: the instrument, where
// and when, and who (no serial number line for an instrument without one).
ReportSheet::Rows ReportHeaderLines(const ReportSheet& sheet);
// Header lines as the report sets them out.
QString ReportHeaderHtml(const ReportSheet::Rows& lines);
// The line at the foot of page `page` (from 1) of `pages`.
QString PageFooter(int page, int pages);
// Draws the report on the writer's pages; the number of pages, 0 when the
// writer did not start.
class QPdfWriter;
int WriteReportPages(const ReportSheet& sheet, QPdfWriter& writer);
int WriteReportPages(const QString& html, QPdfWriter& writer);
// Writes the report to `path` (through a temporary file); false with the
// reason in `error`.
bool WriteReportPdf(const ReportSheet& sheet, const std::string& path, std::string& error);
// The same for a report already set out as rich text.
bool WriteReportPdf(const QString& html, const std::string& path, std::string& error);
