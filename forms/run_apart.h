#pragma once
// Work longer than a moment, run on a thread of its own while the window's thread turns its event
// loop: the window stays painted and its timers tick. Work that writes runs to its end with the
// user's input waiting (RunApart); work that only reads may be stopped (StoppableProgress).

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QProgressDialog>
#include <QString>
#include <functional>
#include <system_error>
#include <thread>

#include "platform/process/process.h"

class QWidget;

namespace forms {

// Why work that was to run apart did not run at all, in the user's words.
inline constexpr char kCannotStartWorkWords[] =
    "sistem tidak bisa memulai pekerjaan ini sekarang, tutup sebagian jendela lalu ulangi";

// Runs `work` on a thread of its own while this thread's event loop turns: the window stays
// painted and a progress dialog moves, and the user's input waits until the work is over.
// `work` is handed an object of this thread, through which it may hand news to this thread
// (QMetaObject::invokeMethod, queued). False, with the system's words in `notStarted` when given,
// when no thread could be started for it (the process's limit of threads): nothing has run then.
template <typename Work>
bool RunApart(Work&& work, QString* notStarted = nullptr) {
    QObject relay;  // what the working thread hands its news to, on this thread
    QEventLoop loop;
    std::thread worker;
    try {
        worker = std::thread([&] {
            platform::GiveWayToTheWindow();
            work(relay);
            QMetaObject::invokeMethod(&relay, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error& e) {
        if (notStarted) *notStarted = QString::fromLocal8Bit(e.code().message().c_str());
        return false;
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return true;
}

// A progress dialog with a Batal button over work that only reads, which the user may stop.
class StoppableProgress {
public:
    // How often the dialog is moved on while the work runs.
    static constexpr int kPollMs = 50;
    // How long the work runs before the dialog shows, as every progress dialog of the program.
    static constexpr int kMomentMs = 500;

    StoppableProgress(const QString& label, const QString& title, QWidget* parent);
    ~StoppableProgress();
    StoppableProgress(const StoppableProgress&) = delete;
    StoppableProgress& operator=(const StoppableProgress&) = delete;

    // The bar at `done` of `total` (a bar that only moves while `total` is 0).
    void Set(quint64 done, quint64 total);
    QProgressDialog& Dialog();

    // Runs `work` on a thread of its own and returns when it has ended. For a moment the window
    // is painted and the user's input waits, under the wait cursor; past it the dialog shows,
    // modal to the whole program, and takes the user's input: its Batal, Escape and its close
    // button call `stop` on this thread at once (the work must then end soon; the rest of the
    // program waits until it has). `poll` is called on this thread every kPollMs while the work
    // runs, to move the dialog on.
    void RunApart(const std::function<void()>& work, const std::function<void()>& poll,
                  const std::function<void()>& stop);

private:
    class StoppingDialog;
    StoppingDialog* dialog_;  // a child of the parent given, deleted with this
};

}  // namespace forms
