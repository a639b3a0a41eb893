#pragma once
// The user guides: one PDF per model and per variant whose row names one of
// its own (the model bindings), looked up in a "Manuals" folder beside the
// working directory first and then in the installed data folder, so an
// installed program finds them from anywhere.
#include <QString>
#include <QStringList>
#include <functional>
#include <span>

#include "devices/ModelTable.h"
#include "models/ModelBinding.h"

struct UserGuide {
    Model model;
    char variantLetter;  // the page's ProtocolSelect letter; 0 for the model's only guide
    const char* file;
};

// Every guide there is, each file once, in the order of the model bindings
// (the builder and the install use it).
std::span<const UserGuide> AllUserGuides();

// The guide's file name for the variant: its row's, else its model's.
QString UserGuideFile(const ModelBinding& binding, const ModelVariant& variant);
// The same for the variant whose letter `chosen` says yes to; the model's
// own guide when it says yes to none.
QString UserGuideFile(Model model, const std::function<bool(char)>& chosen);

// Where guides are looked for, in order: "Manuals" under the working
// directory as given, beside the program (a build), the data folder of the
// prefix the program is installed in, then the one this build installs to.
QStringList DefaultGuideFolders();

// The first folder's copy of `file` that is a readable file; empty when
// none is.
QString FindUserGuide(const QString& file, const QStringList& folders);
