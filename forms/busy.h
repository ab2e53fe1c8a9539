#pragma once
// What a window shows while a long step runs on the user-interface thread: the hourglass, and a
// progress dialog that appears only when the step lasts longer than a moment.

#include <QApplication>
#include <QProgressDialog>

namespace forms {

// The hourglass for as long as it lives.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A progress dialog without a cancel button, modal to `parent`'s window, shown once the step has
// run for half a second; Set() moves it on and lets it paint.
class StepProgress {
public:
    StepProgress(const QString& label, const QString& title, QWidget* parent) : dialog_(label, QString(), 0, 0, parent) {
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
    }
    QProgressDialog& Dialog() { return dialog_; }

private:
    QProgressDialog dialog_;
};

}  // namespace forms
