#include "app/CVantrelApp.h"

#include <QApplication>
#include <QTimer>

#include "app/CVantrelDlg.h"
#include "serial/PumpMessages.h"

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
            window.grab().save(grabPath_);
            window.close();
        });
    }
    QApplication::exec();
    // Nothing is saved at exit; the port goes with the window.
    vantrel::SetPumpMessagesHook(nullptr);
    return 0;
}
