// The program: installs the real dialogs, hands start-up the windows it may show, and runs the
// event loop. The program ends where its windows end it, never because a last window closed.

#include <QApplication>

#include "core/startup.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/widgets/qt_dialogs.h"

namespace {

// Until the shell's windows exist, start-up says where it would have gone.
class PendingWindows final : public core::StartupWindows {
public:
    void ShowLogin() override {
        platform::ShowMessage(QStringLiteral("Database terbuka."), QStringLiteral("TARVELO"));
        QApplication::quit();
    }
    void ShowDatabaseLocation() override {
        platform::ShowMessage(QStringLiteral("Database tidak bisa dibuka."),
                              QStringLiteral("TARVELO"));
        QApplication::quit();
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::InstallQtDialogs();
    PendingWindows windows;
    core::SetStartupWindows(&windows);
    QMetaObject::invokeMethod(&app, [] { core::Main(); }, Qt::QueuedConnection);
    return app.exec();
}
