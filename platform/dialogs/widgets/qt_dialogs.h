#pragma once
// Puts the real Qt message boxes and file dialog behind platform/dialogs.

#include <memory>

#include "platform/dialogs/dialogs.h"

class QMessageBox;
class QWidget;

namespace platform {

void InstallQtDialogs();

// The message box a request shows, built but not yet shown. An empty title is shown as one blank:
// given nothing, the windowing system would put the program's name in the title bar. The text
// is plain text: what looks like markup in it is shown as typed.
std::unique_ptr<QMessageBox> MakeMessageBox(const MessageRequest& request, QWidget* parent);

}  // namespace platform
