#include "core/startup.h"

#include <QDateTime>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "core/connection.h"
#include "core/globals.h"
#include "core/read_outcome.h"
#include "core/read_retry.h"
#include "platform/clock/clock.h"
#include "platform/dialogs/dialogs.h"
#include "platform/process/process.h"

namespace core {
namespace {
StartupWindows* startupWindows = nullptr;

void openAndShowFirstWindow();

// The wait for a file another program holds, while it lasts.
struct HeldFileWait {
    QDateTime since;  // by the program's clock, which tests set
    ReadRetry tries{[] { openAndShowFirstWindow(); }};  // the next try, while this lives
};
std::unique_ptr<HeldFileWait> heldFileWait;

void endHeldFileWait() {
    if (!heldFileWait) return;
    heldFileWait.reset();
    if (startupWindows) startupWindows->CloseWaitingForFile();
}

// The start once the database's location is known: open the file and show the login, or the
// database-location window when that fails. An opening that fails only because another program holds the file waits for
// it instead, trying again by itself, for kHeldFileWaitSeconds at most.
void openAndShowFirstWindow() {
    if (!startupWindows) return;
    bool shown = false;
    std::optional<ReadFailure> held;
    try {
        ReadFailure why;
        if (OpenConnection(OpeningWait::Moment, &why)) {
            // The waiting window stays until the login's load, too, has found the file free.
            if (startupWindows->LoadLogin(&why)) {
                endHeldFileWait();
                startupWindows->ShowLogin();
                shown = true;
            } else {
                held = why;
            }
        } else if (why.Busy()) {
            // (A try that finds the file held again keeps the connection opened before, whose
            // own last failure is not this one: the cause is the opening's.)
            held = why;
        }
    } catch (const platform::ProcessEnded&) {
        throw;
    } catch (const std::exception&) {
        // A failure while the login window loads counts like a failed connection.
    }
    if (shown) return;
    if (held) {
        if (!heldFileWait) {
            heldFileWait = std::make_unique<HeldFileWait>();
            heldFileWait->since = platform::Now();
        }
        if (heldFileWait->since.secsTo(platform::Now()) < kHeldFileWaitSeconds) {
            startupWindows->ShowWaitingForFile(held->Reason());
            heldFileWait->tries.Start();
            return;
        }
        endHeldFileWait();
        platform::ShowMessage(QString::fromUtf8(kFileStillHeldText),
                              QString::fromUtf8(kFileStillHeldTitle),
                              platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
    }
    endHeldFileWait();
    if (startupWindows) startupWindows->ShowDatabaseLocation();
}

}  // namespace

void SetStartupWindows(StartupWindows* windows) {
    endHeldFileWait();
    startupWindows = windows;
}

bool WaitingForHeldFile() { return heldFileWait != nullptr; }

void SetApplicationIdentity() { AppTitle = QString::fromUtf8(kDefaultAppTitle); }

void StartApplication() {
    LoadDatabaseLocation();
    openAndShowFirstWindow();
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
