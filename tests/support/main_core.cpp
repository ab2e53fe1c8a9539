#include <QCoreApplication>
#include <gtest/gtest.h>

#include "platform/registry/registry.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::UseCNumberForm();  // as the program does, after the application object
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
