#pragma once
// Puts the real Qt message boxes and file dialog behind platform/dialogs.

namespace platform {
void InstallQtDialogs();
}
