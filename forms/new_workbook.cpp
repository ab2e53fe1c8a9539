#include "forms/new_workbook.h"

#include <QDir>
#include <QFileInfo>

#include "platform/clock/clock.h"
#include "platform/desktop/desktop.h"
#include "platform/dialogs/dialogs.h"
#include "platform/workbook/writer.h"

namespace forms {

QString NewWorkbookPath(const QString& name) {
    const QString documents = platform::Desktop().DocumentsFolder();
    if (documents.isEmpty()) return {};  // a relative path would land wherever the program runs
    const QDir folder(documents);
    QString stem = name + QLatin1Char(' ') +
                   platform::Now().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    stem.replace(QLatin1Char('/'), QLatin1Char('-'));
    QString path = folder.filePath(stem + QStringLiteral(".xlsx"));
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = folder.filePath(stem + QStringLiteral(" (%1).xlsx").arg(copy));
    return path;
}

QString FinishWorkbook(platform::workbook::TextSheetWriter& writer, const QString& path) {
    if (path.isEmpty()) return QString::fromLatin1(kNoDocumentsFolder);
    if (!writer.Finish())
        return QStringLiteral("File Excel tidak bisa dibuat di:\r\n") + QDir::toNativeSeparators(path);
    return {};
}

QString OpenWorkbook(const QString& path, const QString& messageTitle) {
    const QString shown = QDir::toNativeSeparators(path);
    platform::Desktop().OpenFile(path, [shown, messageTitle] {
        platform::ShowMessage(
            QStringLiteral("Tidak ada program untuk membuka file Excel ini. File tersimpan di:\r\n") +
                shown,
            messageTitle, platform::MessageIcon::Information);
    });
    return QStringLiteral("File tersimpan di ") + shown;
}

QString FinishAndOpenWorkbook(platform::workbook::TextSheetWriter& writer, const QString& path,
                              const QString& messageTitle) {
    const QString failure = FinishWorkbook(writer, path);
    if (!failure.isEmpty()) {
        platform::ShowMessage(failure, messageTitle, platform::MessageIcon::Exclamation);
        return {};
    }
    return OpenWorkbook(path, messageTitle);
}

}  // namespace forms
