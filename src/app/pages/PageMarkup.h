#pragma once
// The markup conventions of the pages: how links name the element they click,
// how a checkbox and a drop-down list write their state into their markup,
// and how the pages' resource addresses map to the program's own resources.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace PageMarkup {

struct Link {
    QString id;    // the link's element id (its id attribute, else its href)
    QString text;  // what the link shows
};

struct DisplayMarkup {
    QString markup;           // what the label shows: links routed, images mapped
    std::vector<Link> links;  // the links found, in order
};

// Prepares markup for a rich-text label: every <a> gets an address that names
// its element id (see LinkIdFromAddress) and res://Vantrel.exe/NAME images
// become resource images.
DisplayMarkup PrepareForDisplay(const QString& markup);
// The element id behind an address made by PrepareForDisplay; empty if none.
QString LinkIdFromAddress(const QString& address);

// The program's resource path for res://Vantrel.exe/NAME (or NAME alone).
QString ResourcePath(const QString& name);
// When the markup is nothing but one <img> of a GIF, its resource path: the
// page shows such an image as an animation.
std::optional<QString> AnimatedImagePath(const QString& markup);

QString PlainText(const QString& markup);

// A checkbox counts as checked when its markup holds the word CHECKED.
bool HasCheckedWord(const QString& markup);
QString CheckboxMarkup(const QString& id, bool checked);

// <SELECT id=..><OPTION selected>First</OPTION><OPTION>Second</OPTION></SELECT>
QString SelectMarkup(const QString& id, const QStringList& options, int selected);
// The position of the first option marked selected, or -1.
int SelectedOption(const QString& markup);

}  // namespace PageMarkup
