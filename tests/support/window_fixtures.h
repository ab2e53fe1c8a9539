#pragma once
// What the tests of the task windows share: a main window that records what the windows ask of
// it, the texts of one column of a list window, and a box entered as by the keyboard. Header
// only: the test programs that include it link the designs in forms/ through their task folder.

#include <QApplication>
#include <QColor>
#include <QFocusEvent>
#include <QPixmap>
#include <QStringList>
#include <vector>

#include "forms/list_form.h"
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

// The texts of one column of a list window, top to bottom, as far as the list has read.
inline QStringList ColumnTexts(const forms::ListForm& list, int column) {
    QStringList texts;
    for (int r = 0; r < list.Model()->rowCount(); ++r)
        texts << list.Model()->index(r, column).data().toString();
    return texts;
}

// The focus arriving in a control, as by the Tab key.
inline void Enter(QWidget* widget) {
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &in);
}

}  // namespace testing_support
