/*
 * Gives start-up its windows: the login window, whose load reports a held database file, the
 * database-location window, and one held-file window made on first need and destroyed when the
 * wait ends.
 */
#include "shell/startup_windows.h"

#include "core/read_outcome.h"
#include "shell/frm_login.h"
#include "shell/frm_lokasi_database.h"
#include "shell/held_file_window.h"

namespace shell {

ShellStartupWindows::ShellStartupWindows() = default;
ShellStartupWindows::~ShellStartupWindows() = default;

bool ShellStartupWindows::LoadLogin(core::ReadFailure* held) {
    FrmLogin* login = FrmLogin::Instance();
    // A load that skipped the login has the main window up: nothing is waited for then.
    if (!login || login->LoginSkipped() || !login->FileHeldAtLoad()) return true;
    // The cause is copied out before the login window is unloaded.
    if (held) *held = *login->FileHeldAtLoad();
    FrmLogin::Unload();
    return false;
}

void ShellStartupWindows::ShowLogin() { FrmLogin::Show(); }
void ShellStartupWindows::ShowDatabaseLocation() { FrmLokasiDatabase::Show(); }

void ShellStartupWindows::ShowWaitingForFile(const QString& cause) {
    // Further causes reuse the same window, which only changes its text.
    if (!waiting_) waiting_ = std::make_unique<HeldFileWindow>();
    waiting_->ShowCause(cause);
}

// Destroying the window takes it off the screen.
void ShellStartupWindows::CloseWaitingForFile() { waiting_.reset(); }

}  // namespace shell
