/*
 * Builds a shown host window in kHostColor with one GlossButton at (10, 10), which reads its setup
 * from a PropertyStore in the given host mode. Short calls build mouse, key, focus and leave
 * events for that button. Each event goes through QApplication::sendEvent, so the button has
 * handled it before the call returns.
 */
#pragma once
// A host window with one GlossButton in it, and the inputs the tests give the button.

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>
#include <memory>

#include "controls/gloss_button.h"
#include "controls/property_store.h"

namespace controls::test_host {

inline constexpr Color kHostColor = RGB(142, 176, 218);

struct ButtonHost {
    explicit ButtonHost(const PropertyStore& store = {}, QSize size = QSize(81, 25),
                        GlossButton::HostMode mode = GlossButton::HostMode::Run) {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, kHostColor.ToQColor());
        window.setPalette(palette);
        window.resize(300, 100);
        // Parented to the window, which deletes it, so the raw pointer is never freed here.
        button = new GlossButton(&window);
        button->ReadProperties(store, mode);
        button->move(10, 10);
        button->resize(size);
        window.show();
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton changed = Qt::LeftButton,
               Qt::MouseButtons held = Qt::NoButton) {
        // The global position is mapped from the button's own point, so local and global
        // coordinates agree. changed is the button this event is about and held is the set down
        // after it, which is why Press passes the same button twice and Release passes none.
        QMouseEvent event(type, at, button->mapToGlobal(at), changed, held, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    }
    void Press(QPoint at = {10, 10}, Qt::MouseButton which = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, at, which, which);
    }
    void Release(QPoint at = {10, 10}, Qt::MouseButton which = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonRelease, at, which, Qt::NoButton);
    }
    void DoubleClick(QPoint at = {10, 10}) {
        Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    }
    void Move(QPoint at, Qt::MouseButtons held = Qt::NoButton) {
        Mouse(QEvent::MouseMove, at, Qt::NoButton, held);
    }
    void Leave() {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(button, &event);
    }
    void Key(QEvent::Type type, int key, bool autoRepeat = false) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(button, &event);
    }
    void Focus(bool in) {
        QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(button, &event);
    }

    // Destroying the host destroys the window and, with it, the button.
    QWidget window;
    GlossButton* button = nullptr;  // owned by the window
};

}  // namespace controls::test_host
