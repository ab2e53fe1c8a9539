#include "platform/printing/printing.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/files/whole_file.h"
#include "platform/printing/cups_printers.h"

namespace platform {
namespace {

namespace files = platform::files;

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

constexpr char kSpoolPrefix[] = "tarvelo-print-";
constexpr int kSpoolLetters = 6;
constexpr char kJobFileName[] = "job.pdf";
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool isSpoolName(const QByteArray& name) {
    const QByteArray prefix(kSpoolPrefix);
    if (name.size() != prefix.size() + kSpoolLetters || !name.startsWith(prefix)) return false;
    return std::all_of(name.begin() + prefix.size(), name.end(),
                       [](char c) { return c != '\0' && std::strchr(kLetters, c) != nullptr; });
}

// Removes the job folder `name` of the folder open as `parent`, open itself (and locked) as
// `folder`: its files, each by its name inside it and never through a link, then the folder,
// while the name is still the folder that was opened. Only when it holds nothing but a job's
// files of this user; otherwise everything is left as it is.
void removeSpoolFolder(int parent, const QByteArray& name, int folder) {
    const std::optional<std::vector<QByteArray>> names = files::NamesIn(folder);
    if (!names) return;
    for (const QByteArray& file : *names) {
        struct stat info {};
        if ((file != kJobFileName && !files::IsUnfinishedFileName(file)) ||
            ::fstatat(folder, file.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            return;
    }
    for (const QByteArray& file : *names)
        if (::unlinkat(folder, file.constData(), 0) != 0 && errno != ENOENT) return;
    struct stat opened {}, named {};
    if (::fstat(folder, &opened) == 0 && ::fstatat(parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        files::SameFile(opened, named))
        ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

// Whether what `info` describes may be a job folder this user's program made.
bool looksLikeSpoolFolder(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

// A print job's own folder in the temporary folder, which holds its PDF until the print service
// has it. Locked while it is in use, so that a start (or another copy of the program) can tell a
// folder left by a program that was ended from one in use, and removes only the former. Removed
// when the job has been handed over, or at the latest when this ends.
class SpoolFolder {
public:
    explicit SpoolFolder(const QString& temporaryFolder) {
        parent_ = ::open(QFile::encodeName(temporaryFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent_ < 0) {
            error_ = errno;
            return;
        }
        for (int attempt = 0; attempt < 16; ++attempt) {
            QByteArray name(kSpoolPrefix);
            for (int i = 0; i < kSpoolLetters; ++i)
                name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
            if (::mkdirat(parent_, name.constData(), 0700) != 0) {
                if (errno == EEXIST) continue;
                error_ = errno;
                return;
            }
            folder_ = ::openat(parent_, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (folder_ < 0) {
                error_ = errno;
                ::unlinkat(parent_, name.constData(), AT_REMOVEDIR);
                return;
            }
            // Between the making and the lock, a start's clean-up may have taken the empty
            // folder for one left behind: it is gone, or about to be, and another is made.
            struct stat info {};
            if (::flock(folder_, LOCK_EX | LOCK_NB) == 0 && ::fstat(folder_, &info) == 0 && info.st_nlink > 0) {
                name_ = name;
                path_ = QDir(temporaryFolder).filePath(QFile::decodeName(name));
                return;
            }
            ::close(std::exchange(folder_, -1));
        }
        error_ = EEXIST;
    }
    ~SpoolFolder() {
        Remove();
        if (parent_ >= 0) ::close(parent_);
    }
    SpoolFolder(const SpoolFolder&) = delete;
    SpoolFolder& operator=(const SpoolFolder&) = delete;

    // 0 when the folder is there, else why it could not be made.
    int error() const { return error_; }
    QString jobFile() const { return QDir(path_).filePath(QString::fromLatin1(kJobFileName)); }
    // Removes the folder and the job's file, once. Nothing more is opened for it, so a process
    // short of descriptors still removes it; a folder that holds anything else is left to the
    // next start.
    void Remove() {
        if (folder_ < 0) return;
        ::unlinkat(folder_, kJobFileName, 0);
        struct stat opened {}, named {};
        if (::fstat(folder_, &opened) == 0 &&
            ::fstatat(parent_, name_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && files::SameFile(opened, named))
            ::unlinkat(parent_, name_.constData(), AT_REMOVEDIR);
        ::close(std::exchange(folder_, -1));
    }

private:
    int parent_ = -1;
    int folder_ = -1;
    int error_ = 0;
    QByteArray name_;
    QString path_;
};

// Whether `folder` has less room left than the smallest document needs, or the write failed for
// want of room.
bool folderFull(const QString& folder, int error) {
    if (files::IsNoRoom(error)) return true;
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.bytesAvailable() >= 0 &&
           storage.bytesAvailable() < kFullBelowBytes;
}

// What went wrong in the temporary folder: it is full, or it says why it cannot be used.
// A process without a descriptor left is said as such, whatever the folder.
QString spoolFailure(const QString& folder, int error) {
    if (files::IsOutOfDescriptors(error)) return files::CauseInWords(error);
    if (folderFull(folder, error)) return QString::fromUtf8(kSpoolFolderFull).arg(folder);
    if (error == 0) return QString::fromUtf8(kJobPdfNotWritten).arg(folder);
    return QString::fromUtf8(kSpoolFolderUnusable).arg(folder, files::CauseInWords(error));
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
    SpoolFolder spool(spoolFolder);
    if (spool.error() != 0) {
        outcome.reason = spoolFailure(spoolFolder, spool.error());
        return outcome;
    }
    // Only a whole document is handed on: a file cut short would stop the printer's queue.
    const std::optional<QByteArray> pdf = paintPdf(jobName, printer.page, paint);
    if (!pdf) {
        outcome.reason = QString::fromUtf8(kJobPdfNotWritten).arg(spoolFolder);
        return outcome;
    }
    const QString file = spool.jobFile();
    if (const int error = files::WriteWholeFile(file, *pdf); error != 0) {
        outcome.reason = spoolFailure(spoolFolder, error);
        return outcome;
    }
    // The document, with the student's name and the amounts, is kept no longer than the print
    // service needs it: a program ended while the job is watched leaves nothing behind.
    const JobAnswer answer = printers.Submit(printer.name, file, jobName, [&spool] { spool.Remove(); });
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
    const int error = files::WriteWholeFile(outcome.target, *pdf);
    if (error == 0)
        outcome.kind = PrintOutcome::Kind::SavedAsPdf;
    else if (files::IsOutOfDescriptors(error))
        outcome.reason = files::CauseInWords(error);
    else if (folderFull(documentsFolder, error))
        outcome.reason = QString::fromUtf8(kDocumentsFolderFull).arg(documentsFolder);
    return outcome;
}

// Whether `name` is one an earlier version of the program wrote a receipt under before it took
// its name: a dot, the receipt's own name, a dot, up to seven base-36 digits, ".part".
bool isEarlierPartialReceipt(const QByteArray& name) {
    if (!name.startsWith('.') || !name.endsWith(".part")) return false;
    const QByteArray stem = name.chopped(5);
    const qsizetype dot = stem.lastIndexOf('.');
    const QByteArray digits = stem.mid(dot + 1);
    if (dot < 1 || digits.isEmpty() || digits.size() > 7 || !stem.left(dot).endsWith(".pdf")) return false;
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// An earlier version left its partial receipts under names of their own, and took no lock on
// them: one that is a regular file of this user is removed, never through a link.
void removeEarlierPartialReceipts(const QString& documentsFolder) {
    if (documentsFolder.isEmpty()) return;
    const int folder = ::open(QFile::encodeName(documentsFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    for (const QByteArray& name : files::NamesIn(folder).value_or(std::vector<QByteArray>())) {
        struct stat info {};
        if (isEarlierPartialReceipt(name) && ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlinkat(folder, name.constData(), 0);
    }
    ::close(folder);
}

}  // namespace

void RemoveUnfinishedDocuments(const QString& documentsFolder) {
    files::RemoveUnfinishedFiles(documentsFolder);
    removeEarlierPartialReceipts(documentsFolder);
    const QString temporary = QDir::tempPath();
    if (temporary.isEmpty()) return;
    const int parent = ::open(QFile::encodeName(temporary).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return;
    for (const QByteArray& name : files::NamesIn(parent).value_or(std::vector<QByteArray>())) {
        if (!isSpoolName(name)) continue;
        // Looked at as it is, a link as a link; then the very folder that was looked at.
        struct stat seen {}, opened {};
        if (::fstatat(parent, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !looksLikeSpoolFolder(seen))
            continue;
        const int folder = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        // A job under way holds its folder locked; the lock goes with its process.
        if (::fstat(folder, &opened) == 0 && files::SameFile(seen, opened) && ::flock(folder, LOCK_EX | LOCK_NB) == 0)
            removeSpoolFolder(parent, name, folder);
        ::close(folder);
    }
    ::close(parent);
}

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
