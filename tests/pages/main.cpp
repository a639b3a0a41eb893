#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    // The widgets run offscreen unless told otherwise; ctest also lists the
    // tests by running this program, without the tests' environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
