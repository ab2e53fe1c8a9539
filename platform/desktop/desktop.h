#pragma once
// What the program asks of the user's desktop: where the user keeps documents, and opening a file
// with the program the desktop chooses for its kind. The program uses the real desktop; tests
// install a host that gives a folder of their own and records what was opened.

#include <QFuture>
#include <QString>
#include <functional>
#include <memory>

class QObject;

namespace platform {

class DesktopHost {
public:
    virtual ~DesktopHost() = default;
    // The folder new workbooks are written into; empty when the user has none.
    virtual QString DocumentsFolder() const = 0;
    // Opens the file with the desktop's program for its kind, without waiting for that program.
    // False when the desktop has no program for that kind (nothing is started then). Asking the
    // desktop may take seconds: the program calls it through OpenFileApart only, on a thread of
    // its own.
    virtual bool OpenFile(const QString& path) = 0;
};

DesktopHost& Desktop();
// Installs a host; returns the one it replaces. Null puts the real one back. A file already
// handed to OpenFileApart is opened by the host it was handed to.
std::shared_ptr<DesktopHost> SetDesktopHost(std::shared_ptr<DesktopHost> host);

// Opens the file with the desktop's program (DesktopHost::OpenFile) on a thread of its own and
// returns at once: the window never waits for the desktop, however slowly it answers. The future
// holds the desktop's answer once given; a caller that wants it takes it through the overload
// below, and may drop it.
QFuture<bool> OpenFileApart(const QString& path);
// The same, with the desktop's answer handed to `answered` on `context`'s thread (the caller's)
// once given: never once `context` is gone, never twice. A watcher owned by `context` takes the
// answer, connected before the desktop is asked; a continuation attached with QFuture::then
// instead ran on a context already gone, or on work already finished, and crashed (Qt 6.4).
void OpenFileApart(const QString& path, QObject* context, std::function<void(bool opened)> answered);
// Waits until every file handed to OpenFileApart so far has had the desktop's answer (the
// answers continued on a thread's event loop still wait for that loop).
void WaitForDesktopAnswers();

// The real rule: the XDG documents folder when it exists, else the home folder (HOME, else the
// account's home); empty when there is no home folder at all.
QString UserDocumentsFolder();

}  // namespace platform
