#pragma once
// Task windows as child windows of the main window's document area.

#include "forms/single_window.h"

class QWidget;

namespace forms {

// Shows the window as a maximised child window of the main window (Main().OpenChild); the frame
// around it goes when the window goes, however it goes.
void OpenAsChild(QWidget* window);
// Brings the window to the front: its child frame when it has one, else the window itself.
void BringChildToFront(QWidget* window);

// A window class of one design with one instance, shown as a child window of the main window:
// `Form` is the design (with BringToFront() and a pure UnloadWindow()), `Window` the instance's
// class. SetFocus() is what a menu key or an opening button calls.
template <class Form, class Window>
class SingleChildWindow : public Form, public SingleWindow<Window> {
public:
    using Form::Form;

    // Loads the window when needed and brings it to the front.
    static void SetFocus() { SingleWindow<Window>::Instance()->BringToFront(); }

protected:
    void UnloadWindow() override { SingleWindow<Window>::Unload(); }
};

}  // namespace forms
