#pragma once
// The application object: runs the main window until it closes.
#include <QString>

#include "app/MainWindowEnvironment.h"

class CVantrelApp {
public:
    explicit CVantrelApp(MainWindowEnvironment env) : env_(std::move(env)) {}

    // When set, the window polls once, saves a picture of itself there and
    // closes (for trying the program without anyone at the screen).
    void SetGrabPath(const QString& path) { grabPath_ = path; }

    // Runs the whole program; 0 when the main window has closed.
    int InitInstance();

private:
    MainWindowEnvironment env_;
    QString grabPath_;
};
