#include "platform/desktop/desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace platform {
namespace {

class RealDesktopHost final : public DesktopHost {
public:
    QString DocumentsFolder() const override { return UserDocumentsFolder(); }
    bool OpenFile(const QString& path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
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

QString UserDocumentsFolder() {
    // Qt names ~/Documents even when the user has no such folder; a folder that is not there is
    // no place to write into.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

}  // namespace platform
