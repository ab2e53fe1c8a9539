#include <QApplication>
#include <gtest/gtest.h>

#include "platform/registry/registry.h"

int main(int argc, char** argv) {
    // Window tests never need a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::UseCNumberForm();  // as the program does, after the application object
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
