/*
 * Picks an unused path for a new workbook in the documents folder, finishes the writer there and
 * asks the desktop to open the file, turning a save failure into a message in the user's words.
 * FinishAndOpenWorkbook chains FinishWorkbook and OpenWorkbook and shows any failure in a box
 * itself. The desktop answers later through a callback, so the status text returned is built
 * before it is known whether any program opened the file.
 */
#include "forms/new_workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/write_failure.h"
#include "forms/run_apart.h"
#include "platform/clock/clock.h"
#include "platform/desktop/desktop.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/whole_file.h"
#include "platform/workbook/writer.h"

namespace forms {
namespace {

// The cause of a workbook that could not be written, in the user's words, the system's own kept
// after them for whoever mends it (as a database failure is told).
QString causeInWords(const platform::workbook::SaveFailure& failure) {
    using Cause = platform::workbook::SaveFailure::Cause;
    // Stays empty for Cause::Other, so CauseWithOwnWords gets only failure.words to go on.
    QString said;
    switch (failure.cause) {
        case Cause::DiskFull:
            said = QString::fromUtf8(core::kDiskFullCause);
            break;
        case Cause::FolderNotWritable:
            said = QStringLiteral("folder ini tidak bisa ditulis");
            break;
        case Cause::FileHeld:
            said = QStringLiteral("file sedang dipakai program lain, tutup program itu lalu ulangi");
            break;
        case Cause::NameTaken:
            said = QStringLiteral("sudah ada file dengan nama yang sama");
            break;
        case Cause::PathTooLong:
            said = QStringLiteral("alamat folder ini terlalu panjang, pakai folder dengan alamat yang lebih pendek");
            break;
        case Cause::Incomplete:
            said = QStringLiteral("file yang tertulis rusak, isinya tidak lengkap");
            break;
        case Cause::TooManyOpenFiles:
            said = QString::fromUtf8(platform::files::kTooManyOpenFilesWords);
            break;
        case Cause::CannotStart:
            said = QString::fromUtf8(kCannotStartWorkWords);
            break;
        case Cause::Other:
            break;
    }
    return core::CauseWithOwnWords(said, failure.words);
}

}  // namespace

QString NewWorkbookPath(const QString& name) {
    const QString documents = platform::Desktop().DocumentsFolder();
    if (documents.isEmpty()) return {};  // a relative path would land wherever the program runs
    const QDir folder(documents);
    // The time to the second keeps names apart; a slash would make the name a subfolder, so "Kelas
    // 7/A" becomes "Kelas 7-A " followed by the time.
    QString stem = name + QLatin1Char(' ') +
                   platform::Now().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    stem.replace(QLatin1Char('/'), QLatin1Char('-'));
    QString path = folder.filePath(stem + QStringLiteral(".xlsx"));
    // Tries " (2)", " (3)" and so on until no file has the name, so two exports in the same second
    // get different files.
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = folder.filePath(stem + QStringLiteral(" (%1).xlsx").arg(copy));
    return path;
}

QString WorkbookFailureMessage(const QString& path, const platform::workbook::SaveFailure& failure) {
    QString message = QStringLiteral("File Excel tidak bisa dibuat di:\r\n") + QDir::toNativeSeparators(path);
    const QString cause = causeInWords(failure);
    // A failure with no words of either kind leaves only the line with the path.
    if (!cause.isEmpty()) message += QStringLiteral("\r\nSebab: ") + cause;
    return message;
}

QString FinishWorkbook(platform::workbook::TextSheetWriter& writer, const QString& path) {
    // An empty path is NewWorkbookPath's answer for a user without a documents folder, so nothing
    // is written.
    if (path.isEmpty()) return QString::fromLatin1(kNoDocumentsFolder);
    platform::workbook::SaveFailure failure;
    if (!writer.Finish(&failure)) return WorkbookFailureMessage(path, failure);
    return {};
}

QString OpenWorkbook(const QString& path, QObject* context,
                     std::function<void(const QString& said)> noProgram) {
    const QString shown = QDir::toNativeSeparators(path);
    // Without noProgram the desktop is asked with no callback, and a file no program opens goes
    // unremarked.
    if (noProgram)
        platform::OpenFileApart(path, context ? context : QCoreApplication::instance(),
                                [noProgram = std::move(noProgram), shown](bool opened) {
                                    if (!opened)
                                        noProgram(QStringLiteral("Tidak ada program untuk membuka file Excel ini. "
                                                                 "File tersimpan di ") + shown);
                                });
    else
        platform::OpenFileApart(path);
    // Returned at once, before the desktop answers; the callback's text starts its second sentence
    // with the same words.
    return QStringLiteral("File tersimpan di ") + shown;
}

QString FinishAndOpenWorkbook(platform::workbook::TextSheetWriter& writer, const QString& path,
                              const QString& messageTitle) {
    const QString failure = FinishWorkbook(writer, path);
    // The box is shown here, so the caller gets an empty text and only has to leave its status
    // line alone.
    if (!failure.isEmpty()) {
        platform::ShowMessage(failure, messageTitle, platform::MessageIcon::Exclamation);
        return {};
    }
    // A window without a status line says it in a box, as soon as the desktop has answered.
    return OpenWorkbook(path, nullptr, [path, messageTitle](const QString&) {
        platform::ShowMessage(
            QStringLiteral("Tidak ada program untuk membuka file Excel ini. File tersimpan di:\r\n") +
                QDir::toNativeSeparators(path),
            messageTitle, platform::MessageIcon::Information);
    });
}

}  // namespace forms
