/*
 * Holds the installed main window in a file-level pointer and hands out a do-nothing window when
 * none is installed; MainWindowLock counts its holders in a shared counter.
 */
#include "forms/main_window.h"

namespace forms {
namespace {

class NoMainWindow final : public MainWindow {
public:
    void SetLocked(bool) override {}
    void ShowHome() override {}
    QString UserName() const override { return {}; }
    void OpenChild(QWidget*) override {}
    QWidget* Owner() override { return nullptr; }
    QPixmap RibbonBackground() const override { return {}; }
    QColor RibbonBackColor() const override { return QColor(0x8E, 0xB0, 0xDA); }
};

MainWindow* installed = nullptr;
int locksHeld = 0;

}  // namespace

void SetMainWindow(MainWindow* window) { installed = window; }

MainWindow& Main() {
    static NoMainWindow none;
    return installed ? *installed : none;
}

MainWindowLock::MainWindowLock() {
    // Post-increment: only the holder taking the count from 0 to 1 locks, and a second holder just
    // raises it to 2.
    if (locksHeld++ == 0) Main().SetLocked(true);
}

MainWindowLock::~MainWindowLock() {
    if (--locksHeld == 0) Main().SetLocked(false);
}

int MainWindowLock::Held() { return locksHeld; }

}  // namespace forms
