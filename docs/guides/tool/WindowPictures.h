#pragma once
// Pictures of the real main window and dialogs, taken on the offscreen
// platform against the built-in simulators, so the guides never show a
// window that has changed since.
#include <QImage>
#include <QString>
#include <map>

// Every picture the guides can use, by name (see the table in the .cpp).
// Returns false, saying why on stderr, when one could not be taken.
bool TakeWindowPictures(std::map<QString, QImage>& pictures);
