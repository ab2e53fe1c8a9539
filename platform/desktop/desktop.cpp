#include "platform/desktop/desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

class RealDesktopHost final : public DesktopHost {
public:
    QString DocumentsFolder() const override { return UserDocumentsFolder(); }
    // The desktop's choice of program is asked first, so that the user can be told when there is
    // none. The program itself is started apart and not waited for.
    bool OpenFile(const QString& path) override {
        const QString type = QMimeDatabase().mimeTypeForFile(path).name();
        QProcess query;
        query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
        if (query.waitForStarted(kQueryWaitMs)) {
            query.closeWriteChannel();
            // A desktop that does not answer in time is not taken to have no program.
            if (query.waitForFinished(kQueryWaitMs) && query.exitStatus() == QProcess::NormalExit &&
                query.readAllStandardOutput().trimmed().isEmpty())
                return false;
        } else {
            query.kill();
            query.waitForFinished(kQueryWaitMs);
        }
        if (QProcess::startDetached(QStringLiteral("xdg-open"), {path})) return true;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }

private:
    static constexpr int kQueryWaitMs = 3000;
};

std::shared_ptr<DesktopHost>& host() {
    static std::shared_ptr<DesktopHost> current = std::make_shared<RealDesktopHost>();
    return current;
}

// The threads the desktop is asked on: a pool of their own, so that a desktop slow to answer
// never holds up other work handed to Qt's shared pool (a receipt being printed).
QThreadPool& desktopThreads() {
    static QThreadPool pool;
    return pool;
}

}  // namespace

DesktopHost& Desktop() { return *host(); }

std::shared_ptr<DesktopHost> SetDesktopHost(std::shared_ptr<DesktopHost> replacement) {
    if (!replacement) replacement = std::make_shared<RealDesktopHost>();
    return std::exchange(host(), std::move(replacement));
}

QFuture<bool> OpenFileApart(const QString& path) {
    return QtConcurrent::run(&desktopThreads(),
                             [desktop = host(), path] { return desktop->OpenFile(path); });
}

void OpenFileApart(const QString& path, QObject* context, std::function<void(bool opened)> answered) {
    // Owned by the context, the watcher goes with it, and an answer still on its way goes
    // nowhere. It is connected before the desktop is asked, and takes the work's state when given
    // it, however far the work has gone by then.
    auto* watcher = new QFutureWatcher<bool>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, answered = std::move(answered)]() mutable {
                         const bool given = watcher->future().resultCount() > 0;
                         const bool opened = given && watcher->result();
                         // What the answer starts (a message's own event loop) may see the
                         // watcher deleted, and its context with it: nothing here is read after.
                         watcher->deleteLater();
                         const std::function<void(bool)> hear = std::move(answered);
                         if (given) hear(opened);
                     });
    watcher->setFuture(OpenFileApart(path));
}

void WaitForDesktopAnswers() { desktopThreads().waitForDone(); }

namespace {

// The user's home folder: HOME, else the account's own from the password database. Qt answers
// "/" when HOME is not set, and a program started without it (by a service or a scheduler) would
// then write the user's files into the root of the disk.
QString homeFolder() {
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty() && QFileInfo(home).isDir()) return home;
    if (const passwd* account = getpwuid(getuid()); account && account->pw_dir) {
        const QString own = QFile::decodeName(account->pw_dir);
        if (!own.isEmpty() && own != QDir::rootPath() && QFileInfo(own).isDir()) return own;
    }
    return {};
}

}  // namespace

QString UserDocumentsFolder() {
    const QString home = homeFolder();
    if (home.isEmpty()) return {};
    // Qt's documents folder is read from HOME; without it, it would lie under "/".
    if (qEnvironmentVariable("HOME") != home) return home;
    // Qt names ~/Documents even when the user has no such folder; a folder that is not there is
    // no place to write into.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return home;
}

}  // namespace platform
