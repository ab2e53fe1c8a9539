#include "shell/startup_windows.h"

#include "shell/frm_login.h"
#include "shell/frm_lokasi_database.h"
#include "shell/held_file_window.h"

namespace shell {

ShellStartupWindows::ShellStartupWindows() = default;
ShellStartupWindows::~ShellStartupWindows() = default;

void ShellStartupWindows::ShowLogin() { FrmLogin::Show(); }
void ShellStartupWindows::ShowDatabaseLocation() { FrmLokasiDatabase::Show(); }

void ShellStartupWindows::ShowWaitingForFile(const QString& cause) {
    if (!waiting_) waiting_ = std::make_unique<HeldFileWindow>();
    waiting_->ShowCause(cause);
}

void ShellStartupWindows::CloseWaitingForFile() { waiting_.reset(); }

}  // namespace shell
