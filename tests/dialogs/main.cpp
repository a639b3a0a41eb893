// Dialog tests run real widgets offscreen; the serial port pumps Qt events
// while it waits, as it does in the program.
#include <gtest/gtest.h>

#include <QApplication>

#include "serial/PumpMessages.h"
#include "tests/support/PrivateDataFolder.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const PrivateDataFolder data;
    QApplication app(argc, argv);
    vantrel::SetPumpMessagesHook([] { QCoreApplication::processEvents(); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
