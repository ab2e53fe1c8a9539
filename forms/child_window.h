#pragma once
// Task windows as child windows of the main window's document area.

class QWidget;

namespace forms {

// Shows the window as a maximised child window of the main window (Main().OpenChild); the frame
// around it goes when the window goes, however it goes.
void OpenAsChild(QWidget* window);
// Brings the window to the front: its child frame when it has one, else the window itself.
void BringChildToFront(QWidget* window);

}  // namespace forms
