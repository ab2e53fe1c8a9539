#include "platform/process/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

class RealProcessHost final : public ProcessHost {
public:
    QString ExecutablePath() const override {
        // /proc/self/exe names the binary even before a QCoreApplication exists.
        QString path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        if (path.isEmpty() && QCoreApplication::instance())
            path = QCoreApplication::applicationFilePath();
        return path;
    }
    bool StartDetached(const QString& program, const QStringList& arguments) override {
        return QProcess::startDetached(program, arguments);
    }
    [[noreturn]] void EndNow(int exitCode) override {
        std::fflush(nullptr);
        ::_exit(exitCode);
    }
};

std::unique_ptr<ProcessHost>& host() {
    static std::unique_ptr<ProcessHost> current = std::make_unique<RealProcessHost>();
    return current;
}

}  // namespace

void PrepareProcess() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

ProcessHost& Process() { return *host(); }

std::unique_ptr<ProcessHost> SetProcessHost(std::unique_ptr<ProcessHost> replacement) {
    if (!replacement) replacement = std::make_unique<RealProcessHost>();
    return std::exchange(host(), std::move(replacement));
}

QString ProgramFolder() {
    return QFileInfo(Process().ExecutablePath()).absolutePath();
}

QString ProgramFile(const QString& fileName) {
    return QDir(ProgramFolder()).filePath(fileName);
}

std::optional<QByteArray> ReadSmallFile(const QString& path, qint64 maxBytes) {
    // Opened without waiting (a FIFO would wait for a writer), then looked at through the very
    // descriptor that is read, so nothing can be put in its place between the look and the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<QByteArray> content;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes) {
        // One byte more than it holds is asked for: a file that grows while it is read is refused.
        QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, std::size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n < 0) got = -1;
                break;
            }
            got += n;
        }
        if (got >= 0 && got < bytes.size()) {
            bytes.truncate(got);
            content = std::move(bytes);
        }
    }
    ::close(fd);
    return content;
}

void GiveWayToTheWindow() {
    // A thread's own nice value: lowering it needs no right. Fails only for a thread already
    // lower, which is as well.
    setpriority(PRIO_PROCESS, id_t(gettid()), 10);
}

}  // namespace platform
