// The main-window tests run real widgets (offscreen in CI).
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/PrivateDataFolder.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const PrivateDataFolder data;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
