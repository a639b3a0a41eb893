#pragma once
// The program's built-in resources (style sheet, logo, busy animation, icon).
// They live in a static library, so they are registered explicitly before
// their first use.
#include <QIcon>
#include <QString>

void InitVantrelResources();
// The pages' style sheet.
QString PageStyleSheet();
// The application icon (icon resource 137).
QIcon VantrelAppIcon();
