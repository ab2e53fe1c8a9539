#pragma once
// One instance per window class, created and loaded on first use and addressed through the class.
// Unloading forgets the instance at once and deletes it when control is back in the event loop,
// so a window may unload itself from inside its own handlers. Every class that has loaded a window
// is known, so that all of them can be unloaded at once (logout, tests).

#include <QPointer>
#include <utility>

namespace forms {

// Unloads every window loaded through SingleWindow, of every class.
void UnloadAllWindows();

namespace detail {
// Remembers how to unload one window class; a class is remembered once.
void RememberWindowClass(void (*unload)());
}  // namespace detail

template <class Window>
class SingleWindow {
public:
    // The window, created and loaded first when it is not loaded.
    static Window* Instance() {
        if (!instance_) {
            detail::RememberWindowClass(&SingleWindow::Unload);
            // Known before its load runs: the load may reach windows that read it back.
            instance_ = new Window();
            instance_->Load();
        }
        return instance_;
    }
    // The window when it is loaded, else null; never creates it.
    static Window* IfLoaded() { return instance_.data(); }
    static void Unload() {
        Window* window = std::exchange(instance_, nullptr);
        if (!window) return;
        window->hide();
        window->deleteLater();
    }

private:
    static inline QPointer<Window> instance_;
};

}  // namespace forms
