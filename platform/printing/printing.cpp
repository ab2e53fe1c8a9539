#include "platform/printing/printing.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/desktop/desktop.h"
#include "platform/printing/cups_printers.h"

namespace platform {
namespace {

// The resolution of QPrinter::HighResolution for a PDF: fine enough for any receipt printer.
constexpr int kDotsPerInch = 1200;
// A folder with less room than this left cannot take even a small document.
constexpr qint64 kFullBelowBytes = 64 * 1024;

std::shared_ptr<PrinterHost>& host() {
    static std::shared_ptr<PrinterHost> current = std::make_shared<CupsPrinters>();
    return current;
}

QString freeFileName(const QString& folder, const QString& baseName) {
    const QDir dir(folder);
    QString path = dir.filePath(baseName + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).pdf").arg(baseName).arg(n));
    return path;
}

// Paints the document into a PDF in memory on the given paper (none: A4 with the PDF writer's own
// margins, whatever the machine's locale would choose); nothing when the painting did not finish
// a whole document. Made in memory, so that what goes to the disk is known to the byte and every
// write of it can be checked: the PDF writer itself reports no short write.
std::optional<QByteArray> paintPdf(const QString& title, const QPageLayout& page,
                                   const DocumentPainter& paint) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kDotsPerInch);
        pdf.setTitle(title);
        if (!page.isValid() || !pdf.setPageLayout(page)) pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter;
        if (!painter.begin(&pdf)) return std::nullopt;
        paint(painter, pdf);
        if (!painter.end()) return std::nullopt;
    }
    const QByteArray bytes = buffer.data();
    // A whole PDF ends with its trailer's end mark.
    if (!bytes.trimmed().endsWith("%%EOF")) return std::nullopt;
    return bytes;
}

// Whether a write failed for want of room: the disk, the user's share of it, or the largest file
// this process may write.
bool noRoom(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// Closes a descriptor this function opened, once; the error of the close is kept.
int closeChecked(int& fd) {
    const int result = ::close(fd);
    fd = -1;
    return result == 0 || errno == EINTR ? 0 : errno;
}

// Writes `bytes` as the file `target`, which must not be there yet: first under a hidden
// temporary name beside it, every write checked, flushed to the disk and its length on the disk
// compared with what was written; only then does it take its name (never over a file that took
// that name meanwhile). Whatever fails, nothing is left under either name. 0, or the errno of
// what failed.
int writeWholeFile(const QString& target, const QByteArray& bytes) {
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray finalName = QFile::encodeName(info.absoluteFilePath());
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temporary = folder + "/." + QFile::encodeName(info.fileName()) + '.' +
                    QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;

    int error = 0;
    for (qsizetype done = 0; done < bytes.size() && error == 0;) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written > 0)
            done += written;
        else if (written < 0 && errno != EINTR)
            error = errno;
        else if (written == 0)
            error = EIO;
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (error == 0) {
        struct stat written {};
        if (::fstat(fd, &written) != 0)
            error = errno;
        else if (written.st_size != bytes.size())
            error = EIO;
    }
    const int closed = closeChecked(fd);
    if (error == 0) error = closed;
    if (error == 0 && ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, finalName.constData(),
                                  RENAME_NOREPLACE) != 0) {
        error = errno;
        // A file system without the no-replace rename: a link never replaces a name either.
        if (error == EINVAL || error == ENOSYS) {
            error = ::link(temporary.constData(), finalName.constData()) == 0 ? 0 : errno;
            if (error == 0) ::unlink(temporary.constData());
        }
    }
    if (error != 0) {
        ::unlink(temporary.constData());
        return error;
    }
    // The new name itself on the disk, so that a receipt said made is still there after a crash.
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return 0;
}

// Whether `folder` has less room left than the smallest document needs, or the write failed for
// want of room.
bool folderFull(const QString& folder, int error) {
    if (noRoom(error)) return true;
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.bytesAvailable() >= 0 &&
           storage.bytesAvailable() < kFullBelowBytes;
}

// What went wrong in the temporary folder: it is full, or it says why it cannot be used.
QString spoolFailure(const QString& folder, const QString& detail, int error = 0) {
    if (folderFull(folder, error)) return QString::fromUtf8(kSpoolFolderFull).arg(folder);
    if (detail.isEmpty()) return QString::fromUtf8(kJobPdfNotWritten).arg(folder);
    return QString::fromUtf8(kSpoolFolderUnusable).arg(folder, detail);
}

// The document is made as a PDF on the queue's paper and handed to the print system as one job,
// so that what the print system answers can be read.
PrintOutcome printOn(PrinterHost& printers, const DefaultPrinter& printer, const QString& jobName,
                     const DocumentPainter& paint) {
    PrintOutcome outcome;
    outcome.target = printer.name;
    if (!printer.accepting) {
        outcome.reason = printer.reason;
        return outcome;
    }
    outcome.kind = PrintOutcome::Kind::NotMade;
    // Qt gives no temporary folder at all where TMPDIR names one that is not there.
    const QString spoolFolder = QDir::tempPath();
    if (spoolFolder.isEmpty() || !QFileInfo(spoolFolder).isDir()) {
        const QString named = qEnvironmentVariable("TMPDIR", spoolFolder);
        outcome.reason = QString::fromUtf8(kSpoolFolderMissing).arg(named);
        return outcome;
    }
    const QTemporaryDir spool(QDir(spoolFolder).filePath(QStringLiteral("tarvelo-print-XXXXXX")));
    if (!spool.isValid()) {
        outcome.reason = spoolFailure(spoolFolder, spool.errorString());
        return outcome;
    }
    // Only a whole document is handed on: a file cut short would stop the printer's queue.
    const std::optional<QByteArray> pdf = paintPdf(jobName, printer.page, paint);
    if (!pdf) {
        outcome.reason = QString::fromUtf8(kJobPdfNotWritten).arg(spoolFolder);
        return outcome;
    }
    const QString file = spool.filePath(QStringLiteral("job.pdf"));
    if (const int error = writeWholeFile(file, *pdf); error != 0) {
        outcome.reason = spoolFailure(spoolFolder, QString(), error);
        return outcome;
    }
    const JobAnswer answer = printers.Submit(printer.name, file, jobName);
    outcome.reason = answer.reason;
    switch (answer.kind) {
        case JobAnswer::Kind::Completed:
            outcome.kind = PrintOutcome::Kind::Printed;
            break;
        case JobAnswer::Kind::Printing:
            outcome.kind = PrintOutcome::Kind::Printing;
            break;
        case JobAnswer::Kind::Held:
            outcome.kind = PrintOutcome::Kind::Waiting;
            break;
        case JobAnswer::Kind::Rejected:
            outcome.kind = PrintOutcome::Kind::PrinterFailed;
            break;
    }
    return outcome;
}

PrintOutcome printDocument(PrinterHost& printers, const QString& documentsFolder,
                           const QString& jobName, const QString& pdfBaseName,
                           const DocumentPainter& paint) {
    const DefaultPrinter printer = printers.Default();
    if (printer.kind == DefaultPrinter::Kind::Ready)
        return printOn(printers, printer, jobName, paint);

    PrintOutcome outcome{PrintOutcome::Kind::PdfFailed, QString(), QString(), printer.kind};
    // No documents folder: a relative name would land wherever the program was started.
    if (documentsFolder.isEmpty()) return outcome;
    outcome.target = freeFileName(documentsFolder, pdfBaseName);
    const std::optional<QByteArray> pdf = paintPdf(jobName, QPageLayout(), paint);
    if (!pdf) return outcome;
    // A receipt cut short is not kept: the file is whole or not there.
    const int error = writeWholeFile(outcome.target, *pdf);
    if (error == 0)
        outcome.kind = PrintOutcome::Kind::SavedAsPdf;
    else if (folderFull(documentsFolder, error))
        outcome.reason = QString::fromUtf8(kDocumentsFolderFull).arg(documentsFolder);
    return outcome;
}

}  // namespace

std::shared_ptr<PrinterHost> SetPrinterHost(std::shared_ptr<PrinterHost> replacement) {
    if (!replacement) replacement = std::make_shared<CupsPrinters>();
    return std::exchange(host(), std::move(replacement));
}

QFuture<PrintOutcome> PrintDocument(const QString& jobName, const QString& pdfBaseName,
                                    DocumentPainter paint) {
    return QtConcurrent::run([printers = host(), folder = Desktop().DocumentsFolder(), jobName,
                              pdfBaseName, paint = std::move(paint)] {
        return printDocument(*printers, folder, jobName, pdfBaseName, paint);
    });
}

}  // namespace platform
