#pragma once
// What the task windows need of the main window, and no more: its lock, the home screen, the
// logged-in user, a place for child windows, and the ribbon's look. The main window implements it
// and the program installs it at start; task windows never name the main window's class. With
// nothing installed (tests of a single window) every call does nothing and the user is empty.

#include <QColor>
#include <QPixmap>
#include <QString>

class QWidget;

namespace forms {

class MainWindow {
public:
    virtual ~MainWindow() = default;

    // Locks or unlocks the ribbon and every child window; windows owned by the main window
    // (dialogs, pickers) stay usable. Task windows use MainWindowLock, not this.
    virtual void SetLocked(bool locked) = 0;
    // Brings the home screen to the front, loading it when needed.
    virtual void ShowHome() = 0;
    // The logged-in user's name; empty when the login was skipped.
    virtual QString UserName() const = 0;
    // Shows a window in the document area as a maximised child window without a frame.
    virtual void OpenChild(QWidget* window) = 0;
    // The window that owns the dialogs and pickers of the task windows.
    virtual QWidget* Owner() = 0;
    // The ribbon theme's background picture and back colour, which list windows take as theirs.
    virtual QPixmap RibbonBackground() const = 0;
    virtual QColor RibbonBackColor() const = 0;
};

// Installs the main window (the program at start; tests put a fake). Null removes it.
void SetMainWindow(MainWindow* window);
// The installed main window, or one that does nothing.
MainWindow& Main();

// Holds the main window locked for as long as it lives: a dialog owns one, so the main window is
// unlocked again however the dialog goes away. Several holders nest; the last one unlocks.
class MainWindowLock {
public:
    MainWindowLock();
    ~MainWindowLock();
    MainWindowLock(const MainWindowLock&) = delete;
    MainWindowLock& operator=(const MainWindowLock&) = delete;

    // How many locks are held now.
    static int Held();
};

}  // namespace forms
