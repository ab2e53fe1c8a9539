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
#include "tests/support/recorded_main_window.h"

namespace testing_support {

// The texts of one column of a list window, top to bottom, as far as the list has read.
inline QStringList ColumnTexts(const forms::ListForm& list, int column) {
    QStringList texts;
    for (int r = 0; r < list.Model()->rowCount(); ++r)
        texts << list.Model()->index(r, column).data().toString();
    return texts;
}

// Every row's cell in one column of a list window, the rows not read yet read first.
inline QStringList AllColumnTexts(const forms::ListForm& list, int column) {
    list.Model()->FetchAll();
    return ColumnTexts(list, column);
}

// The focus arriving in a control from another one, as by the Tab key.
inline void Enter(QWidget* widget) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &in);
}

}  // namespace testing_support
