#pragma once
// Long work run on a thread of its own while the window's thread turns its event loop: the window
// stays painted and a progress dialog moves, and the user's input waits until the work is over.

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <thread>

namespace forms {

// Runs `work` on a thread of its own and returns once it has ended. `work` is handed an object of
// this thread, through which it may hand news to this thread (QMetaObject::invokeMethod, queued).
template <typename Work>
void RunApart(Work&& work) {
    QObject relay;  // what the working thread hands its news to, on this thread
    QEventLoop loop;
    std::thread worker([&] {
        work(relay);
        QMetaObject::invokeMethod(&relay, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
}

}  // namespace forms
