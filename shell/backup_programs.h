#pragma once
// The external backup programs that leaving the login window and logging out start. They lie
// outside this program: they are started from the program's folder when they are there, never
// waited for, and their absence is not reported.

#include <QStringList>

namespace shell {

// Leaving the login window.
const QStringList& LoginBackupPrograms();
// Logging out.
const QStringList& LogoutBackupPrograms();

// Starts each named program found in the program's folder, in order, without waiting.
void StartBackupPrograms(const QStringList& programs);

}  // namespace shell
