#include "ScratchFolders.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs inside one application object, so that widgets, fonts and printers work.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const ScratchFolders scratch;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
