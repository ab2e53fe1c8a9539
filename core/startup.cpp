#include "core/startup.h"

#include <cstdlib>
#include <exception>

#include "core/connection.h"
#include "core/globals.h"
#include "platform/dialogs/dialogs.h"
#include "platform/process/process.h"

namespace core {
namespace {
StartupWindows* startupWindows = nullptr;
}

void SetStartupWindows(StartupWindows* windows) { startupWindows = windows; }

void SetApplicationIdentity() { AppTitle = QString::fromUtf8(kDefaultAppTitle); }

void StartApplication() {
    LoadDatabaseLocation();
    if (!startupWindows) return;
    bool shown = false;
    try {
        if (OpenConnection()) {
            startupWindows->ShowLogin();
            shown = true;
        }
    } catch (const platform::ProcessEnded&) {
        throw;
    } catch (const std::exception&) {
        // A failure while the login window loads counts like a failed connection.
    }
    if (!shown) startupWindows->ShowDatabaseLocation();
}

void Main() {
    try {
        SetApplicationIdentity();
        StartApplication();
    } catch (const platform::ProcessEnded&) {
        throw;
    } catch (const std::exception&) {
        // Start-up failures are not reported; the windows shown so far carry on.
    }
}

void ReportConnectionFailed() {
    platform::ShowMessage(QString::fromUtf8(kConnectionFailedText),
                          QString::fromUtf8(kConnectionFailedTitle),
                          platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
    // The same executable, by its full path: a bare name would be looked up on PATH.
    platform::Process().StartDetached(platform::Process().ExecutablePath(), {});
    platform::Process().EndNow(0);
    std::abort();  // EndNow does not come back
}

}  // namespace core
