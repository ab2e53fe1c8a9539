#include "shell/startup_windows.h"

#include "shell/frm_login.h"
#include "shell/frm_lokasi_database.h"

namespace shell {

void ShellStartupWindows::ShowLogin() { FrmLogin::Show(); }
void ShellStartupWindows::ShowDatabaseLocation() { FrmLokasiDatabase::Show(); }

}  // namespace shell
