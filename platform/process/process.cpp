#include "platform/process/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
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

}  // namespace platform
