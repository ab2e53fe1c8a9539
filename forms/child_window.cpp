/*
 * Puts a task window into the main window's child-window area and brings it forward later. A
 * window whose parent is a QMdiSubWindow frame is handled through that frame; any other window is
 * shown and raised on its own.
 */
#include "forms/child_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "forms/main_window.h"

namespace forms {

void OpenAsChild(QWidget* window) {
    Main().OpenChild(window);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        // The close is queued, so it runs after the window's destruction has finished; the guarded
        // pointer skips a frame that is already gone by then.
        QObject::connect(window, &QObject::destroyed, frame,
                         [frame = QPointer<QMdiSubWindow>(frame)] {
                             if (frame) frame->close();
                         },
                         Qt::QueuedConnection);
    }
}

void BringChildToFront(QWidget* window) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame->showMaximized();
        if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
        frame->raise();
    } else {
        window->show();
        window->raise();
    }
}

}  // namespace forms
