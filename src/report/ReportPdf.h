#pragma once
// The commissioning report as a one-page PDF, drawn with Qt's text layout
// and PDF writer (Qt GUI only, no widgets). The command line has no
// application object: one on the offscreen platform is made for the call.
#include <QString>
#include <string>

#include "devices/ReportSheet.h"

// The report as the rich text laid out on the page.
QString ReportHtml(const ReportSheet& sheet);
// Writes the report to `path` (through a temporary file); false with the
// reason in `error`. A sheet too long for one page is set smaller.
bool WriteReportPdf(const ReportSheet& sheet, const std::string& path, std::string& error);
