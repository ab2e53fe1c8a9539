#include "platform/printing/printing.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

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

// Paints the document into a PDF file on the given paper (none: A4 with the PDF writer's own
// margins, whatever the machine's locale would choose); false when the file is not whole.
bool writePdf(const QString& file, const QString& title, const QPageLayout& page,
              const DocumentPainter& paint) {
    QPdfWriter pdf(file);
    pdf.setResolution(kDotsPerInch);
    pdf.setTitle(title);
    if (!page.isValid() || !pdf.setPageLayout(page)) pdf.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    paint(painter, pdf);
    return painter.end() && QFileInfo(file).size() > 0;
}

// What went wrong in the temporary folder: it is full, or it says why it cannot be used.
QString spoolFailure(const QString& folder, const QString& detail) {
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() >= 0 &&
        storage.bytesAvailable() < kFullBelowBytes)
        return QString::fromUtf8(kSpoolFolderFull).arg(folder);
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
    const QString file = spool.filePath(QStringLiteral("job.pdf"));
    if (!writePdf(file, jobName, printer.page, paint)) {
        outcome.reason = spoolFailure(spoolFolder, QString());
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
    if (writePdf(outcome.target, jobName, QPageLayout(), paint))
        outcome.kind = PrintOutcome::Kind::SavedAsPdf;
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
