#include "platform/desktop/desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

class RealDesktopHost final : public DesktopHost {
public:
    QString DocumentsFolder() const override { return UserDocumentsFolder(); }
    // xdg-open is asked first and not waited for: it tells by its exit code whether it found a
    // program, which QDesktopServices does not (it only starts it). Without xdg-open the file
    // goes to QDesktopServices.
    void OpenFile(const QString& path, std::function<void()> noProgram) override {
        const QUrl url = QUrl::fromLocalFile(path);
        auto* opener = new QProcess(QCoreApplication::instance());
        QObject::connect(opener, &QProcess::finished, opener,
                         [opener, noProgram](int code, QProcess::ExitStatus status) {
                             if (status != QProcess::NormalExit || code != 0) noProgram();
                             opener->deleteLater();
                         });
        QObject::connect(opener, &QProcess::errorOccurred, opener,
                         [opener, url, noProgram](QProcess::ProcessError error) {
                             if (error != QProcess::FailedToStart) return;
                             if (!QDesktopServices::openUrl(url)) noProgram();
                             opener->deleteLater();
                         });
        opener->start(QStringLiteral("xdg-open"), {path});
    }
};

std::unique_ptr<DesktopHost>& host() {
    static std::unique_ptr<DesktopHost> current = std::make_unique<RealDesktopHost>();
    return current;
}

}  // namespace

DesktopHost& Desktop() { return *host(); }

std::unique_ptr<DesktopHost> SetDesktopHost(std::unique_ptr<DesktopHost> replacement) {
    if (!replacement) replacement = std::make_unique<RealDesktopHost>();
    return std::exchange(host(), std::move(replacement));
}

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
