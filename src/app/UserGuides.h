#pragma once
// The user guides: one PDF per model and Dune variant, looked up in a
// "Manuals" folder beside the working directory first and then in the
// installed data folder, so an installed program finds them from anywhere.
#include <QString>
#include <QStringList>
#include <functional>
#include <span>

#include "devices/ModelTable.h"

struct UserGuide {
    Model model;
    char variantLetter;  // the page's ProtocolSelect letter; 0 for the model's only guide
    const char* file;
};

// Every guide there is, each file once (the builder and the install use it).
std::span<const UserGuide> AllUserGuides();

// The guide's file name for a model; `chosen` tells whether the page's
// device-type list has the option of that first letter selected.
QString UserGuideFile(Model model, const std::function<bool(char)>& chosen);

// Where guides are looked for, in order: "Manuals" under the working
// directory as given, beside the program (a build), the data folder of the
// prefix the program is installed in, then the one this build installs to.
QStringList DefaultGuideFolders();

// The first folder's copy of `file` that is a readable file; empty when
// none is.
QString FindUserGuide(const QString& file, const QStringList& folders);
