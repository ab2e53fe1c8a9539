#pragma once
// A main window for window tests: records the locks, the home screen and the child windows the
// task windows ask of it, with a user name the test sets.

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <vector>

#include "forms/main_window.h"

namespace testing_support {

class RecordedMainWindow final : public forms::MainWindow {
public:
    QString user = QStringLiteral("admin");
    std::vector<bool> locks;
    int homeShown = 0;
    std::vector<QWidget*> children;
    void SetLocked(bool locked) override { locks.push_back(locked); }
    void ShowHome() override { ++homeShown; }
    QString UserName() const override { return user; }
    void OpenChild(QWidget* window) override { children.push_back(window); }
    QWidget* Owner() override { return nullptr; }
    QPixmap RibbonBackground() const override { return {}; }
    QColor RibbonBackColor() const override { return QColor(0x8E, 0xB0, 0xDA); }
};

}  // namespace testing_support
