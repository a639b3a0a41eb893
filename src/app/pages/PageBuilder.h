#pragma once
// Turns a page description into widgets: one frame per section, the data
// tables framed, fixed texts filled in. Elements with an id are handed back
// with their first contents, which the page view writes itself so that they
// go the same way as every later write.
#include <QString>
#include <vector>

#include "app/pages/PageDescriptions.h"

class QWidget;

namespace Pages {

struct BuiltElement {
    QString id;
    Kind kind;
    QWidget* widget;
    QString content;
};

struct BuiltPage {
    QWidget* body = nullptr;  // owns every widget of the page
    std::vector<BuiltElement> elements;
};

BuiltPage BuildPage(const PageSpec& page);

// Element kinds whose contents are markup (the others show text).
bool IsMarkupKind(Kind kind);

}  // namespace Pages
