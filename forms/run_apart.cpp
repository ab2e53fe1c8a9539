#include "forms/run_apart.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <system_error>

#include "forms/design.h"

namespace forms {

// Every way of leaving the dialog stops the work, and none takes the dialog down before the work
// has ended: the program's input waits behind it until then.
class StoppableProgress::StoppingDialog final : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;
    void reject() override { emit canceled(); }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        emit canceled();
    }
};

StoppableProgress::StoppableProgress(const QString& label, const QString& title, QWidget* parent)
    : dialog_(new StoppingDialog(label, QStringLiteral("Batal"), 0, 0, parent)) {
    dialog_->setLabel(PlainLabel(nullptr, label));  // as every label: its text as it is
    dialog_->setWindowTitle(title);
    dialog_->setWindowModality(Qt::ApplicationModal);
    // Shown by RunApart past its moment, never by the dialog itself before the input is let in.
    dialog_->setMinimumDuration(INT_MAX);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->hide();
}

StoppableProgress::~StoppableProgress() { delete dialog_; }

QProgressDialog& StoppableProgress::Dialog() { return *dialog_; }

void StoppableProgress::Set(quint64 done, quint64 total) {
    // The dialog counts in int; a count beyond it is shown in proportion.
    const quint64 scale = total > 1000000 ? total / 1000000 + 1 : 1;
    const int maximum = int(total / scale);
    if (dialog_->maximum() != maximum) dialog_->setMaximum(maximum);
    if (maximum > 0) dialog_->setValue(int(std::min(done, total) / scale));
}

void StoppableProgress::RunApart(const std::function<void()>& work, const std::function<void()>& poll,
                                 const std::function<void()>& stop) {
    QObject relay;  // what the working thread tells of its end, on this thread
    bool ended = false;
    QEventLoop* turning = nullptr;
    const QMetaObject::Connection stopping = QObject::connect(dialog_, &QProgressDialog::canceled, &relay, [&stop] { stop(); });
    QTimer polling;
    polling.setInterval(kPollMs);
    QObject::connect(&polling, &QTimer::timeout, &relay, [&poll] { poll(); });
    QTimer moment;
    moment.setSingleShot(true);
    QObject::connect(&moment, &QTimer::timeout, &relay, [&turning] {
        if (turning) turning->quit();
    });

    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::thread worker;
    try {
        worker = std::thread([&] {
            platform::GiveWayToTheWindow();
            work();
            QMetaObject::invokeMethod(&relay, [&] {
                ended = true;
                if (turning) turning->quit();
            }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had (the process's limit of threads): the read is made here, the
        // window standing still meanwhile, rather than not at all.
        QObject::disconnect(stopping);
        work();
        poll();
        QApplication::restoreOverrideCursor();
        return;
    }
    polling.start();
    {
        QEventLoop loop;
        turning = &loop;
        moment.start(kMomentMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        turning = nullptr;
    }
    if (!ended) {
        // The hourglass would tell that Batal cannot be pressed: the pointer says the program
        // works and takes a click.
        QApplication::changeOverrideCursor(Qt::BusyCursor);
        dialog_->show();
        QEventLoop loop;
        turning = &loop;
        loop.exec();
        turning = nullptr;
    }
    worker.join();
    polling.stop();
    QObject::disconnect(stopping);
    dialog_->hide();
    QApplication::restoreOverrideCursor();
}

}  // namespace forms
