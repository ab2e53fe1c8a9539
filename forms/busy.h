#pragma once
// What a window shows while a long step runs on the user-interface thread: the hourglass, and a
// progress dialog that appears only when the step lasts longer than a moment.

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QThread>
#include <QWindow>

#include "core/connection.h"
#include "forms/design.h"
#include "forms/ignore_failures.h"

namespace forms {

// The hourglass for as long as it lives.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Before a read or a write the user pressed (Ubah, Hapus, a dialog's Simpan): the connection is
// opened on the file at the database's path unless it is open on it already, waiting as long as
// a save does, under the hourglass. A window's load that met a held file left it closed, and a
// backup put back since would otherwise be read or written in the file it replaced.
inline void OpenForUsersPress() {
    const WaitCursor hourglass;
    IgnoringFailures([] { core::OpenConnectionUnlessOpen(); });
}

// A progress dialog without a cancel button, modal to `parent`'s window, shown once the step has
// run for half a second (or at once, by ShowNow); Set() moves it on and lets it paint.
class StepProgress {
    // The step goes on to its end whatever the user does: Escape and the window's close button
    // leave the dialog up. Gone, it would unblock the window while the step still lets events
    // through at each Set(), open to a second start of the same step or an edit meanwhile.
    class UnstoppableDialog final : public QProgressDialog {
    public:
        using QProgressDialog::QProgressDialog;
        void reject() override {}

    protected:
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };

public:
    StepProgress(const QString& label, const QString& title, QWidget* parent) : dialog_(label, QString(), 0, 0, parent) {
        dialog_.setLabel(PlainLabel(nullptr, label));  // as every label: its text as it is
        dialog_.setWindowTitle(title);
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(500);
        dialog_.setCancelButton(nullptr);
        dialog_.setAutoReset(false);
    }
    void Set(qint64 done, qint64 total) {
        // The dialog counts in int; a count beyond it is shown in proportion.
        const qint64 scale = total > 1000000 ? total / 1000000 + 1 : 1;
        if (dialog_.maximum() != int(total / scale)) dialog_.setMaximum(int(total / scale));
        dialog_.setValue(int(done / scale));
        if (shownNow_) paintNow();
    }
    void SetLabel(const QString& label) {
        dialog_.setLabelText(label);
        if (shownNow_) paintNow();
    }
    // Shows the dialog at once and returns when it is on screen and painted: for work that must
    // be seen before it begins, such as a start with no other window up yet. From then on Set()
    // and SetLabel() paint what they change before they return. The dialog is then not modal and
    // the user's input waits until the work is over, so no click starts anything meanwhile.
    void ShowNow() {
        shownNow_ = true;
        dialog_.setWindowModality(Qt::NonModal);
        dialog_.show();
        paintNow();
    }
    QProgressDialog& Dialog() { return dialog_; }

private:
    void paintNow() {
        // A new window is on screen once the window system has mapped it: wait for that a
        // little, handling no input meanwhile.
        QElapsedTimer waited;
        waited.start();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        while (dialog_.windowHandle() && !dialog_.windowHandle()->isExposed() &&
               waited.elapsed() < 300) {
            QThread::msleep(2);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        dialog_.repaint();
    }

    UnstoppableDialog dialog_;
    bool shownNow_ = false;
};

}  // namespace forms
