#include "app/CVantrelApp.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>

#include "app/CVantrelDlg.h"
#include "serial/PumpMessages.h"
#include "ui/ImageFile.h"

int CVantrelApp::InitInstance() {
    // Waits on the line keep the window alive.
    vantrel::SetPumpMessagesHook([] { QCoreApplication::processEvents(); });

    CVantrelDlg window(env_);
    window.OnInitDialog();
    window.show();
    if (!grabPath_.isEmpty()) {
        QTimer::singleShot(500, &window, [&window, this] {
            window.OnPollButton();
            // Let the page lay out the values it just received.
            QCoreApplication::processEvents();
            std::string error;
            if (!WriteImageFile(window.grab(), grabPath_, error))
                std::fprintf(stderr, "vantrel: cannot write %s: %s\n",
                             grabPath_.toLocal8Bit().constData(), error.c_str());
            window.close();
        });
    }
    QApplication::exec();
    // Nothing is saved at exit; the port goes with the window.
    vantrel::SetPumpMessagesHook(nullptr);
    return 0;
}
