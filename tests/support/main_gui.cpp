#include <QApplication>
#include <clocale>
#include <gtest/gtest.h>

#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "tests/support/printers.h"

int main(int argc, char** argv) {
    // Window tests never need a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::PrepareProcess();  // first, before the application object starts any thread
    QApplication app(argc, argv);
    platform::UseCNumberForm();  // as the program does, after the application object
    // The tests quote the system's own words (a failed open's "No such file or directory") as
    // the C library gives them untranslated; on a machine in another language it would translate
    // them for the program, as it should.
    std::setlocale(LC_MESSAGES, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    // No test reaches this machine's print service or the user's own documents folder: a test
    // that installs no printer of its own finds none, and its PDFs go into a temporary folder.
    const testing_support::TestPrinters noPrinter;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
