#pragma once
// The main window as the task windows see it (forms/main_window.h): the program installs this at
// start, and each call reaches FrmUtama or FrmMuka as they are at that moment.

#include "forms/main_window.h"

namespace shell {

class MainWindowAccess final : public forms::MainWindow {
public:
    void SetLocked(bool locked) override;
    void ShowHome() override;
    QString UserName() const override;
    void OpenChild(QWidget* window) override;
    QWidget* Owner() override;
    QPixmap RibbonBackground() const override;
    QColor RibbonBackColor() const override;
};

}  // namespace shell
