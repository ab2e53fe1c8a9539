#include "platform/printing/printing.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/desktop/desktop.h"
#include "platform/printing/cups_printers.h"

namespace platform {
namespace {

std::unique_ptr<PrinterHost>& host() {
    static std::unique_ptr<PrinterHost> current = std::make_unique<CupsPrinters>();
    return current;
}

QString freeFileName(const QString& folder, const QString& baseName) {
    const QDir dir(folder);
    QString path = dir.filePath(baseName + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).pdf").arg(baseName).arg(n));
    return path;
}

bool paintOn(QPrinter& printer, const DocumentPainter& paint) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    paint(painter, printer);
    return painter.end() && printer.printerState() != QPrinter::Error;
}

// The paper of a document saved without a printer, whatever the machine's locale would choose;
// the PDF writer's own margins.
void useA4(QPrinter& pdf) {
    pdf.setPageSize(QPageSize(QPageSize::A4));
}

// The document is made as a PDF on the queue's paper and handed to the print system as one job,
// the way Qt's own printing on CUPS does, so that what the print system answers can be read.
PrintOutcome printOn(const DefaultPrinter& printer, const QString& jobName,
                     const DocumentPainter& paint) {
    PrintOutcome outcome;
    outcome.target = printer.name;
    if (!printer.accepting) {
        outcome.reason = printer.reason;
        return outcome;
    }
    const QTemporaryDir spool;
    if (!spool.isValid()) return outcome;
    const QString file = spool.filePath(QStringLiteral("job.pdf"));
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(file);
    pdf.setDocName(jobName);
    if (!printer.page.isValid() || !pdf.setPageLayout(printer.page)) useA4(pdf);
    if (!paintOn(pdf, paint) || QFileInfo(file).size() == 0) return outcome;

    const JobAnswer answer = Printers().Submit(printer.name, file, jobName);
    outcome.reason = answer.reason;
    switch (answer.kind) {
        case JobAnswer::Kind::Accepted:
            outcome.kind = PrintOutcome::Kind::Printed;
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

}  // namespace

PrinterHost& Printers() {
    return *host();
}

std::unique_ptr<PrinterHost> SetPrinterHost(std::unique_ptr<PrinterHost> replacement) {
    if (!replacement) replacement = std::make_unique<CupsPrinters>();
    return std::exchange(host(), std::move(replacement));
}

PrintOutcome PrintDocument(const QString& jobName, const QString& pdfBaseName,
                           const DocumentPainter& paint) {
    const DefaultPrinter printer = Printers().Default();
    if (printer.kind == DefaultPrinter::Kind::Ready) return printOn(printer, jobName, paint);

    PrintOutcome outcome{PrintOutcome::Kind::PdfFailed, QString(), QString(), printer.kind};
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setDocName(jobName);
    useA4(pdf);
    const QString folder = Desktop().DocumentsFolder();
    // No documents folder: a relative name would land wherever the program was started.
    if (folder.isEmpty()) return outcome;
    outcome.target = freeFileName(folder, pdfBaseName);
    pdf.setOutputFileName(outcome.target);
    if (paintOn(pdf, paint) && QFileInfo(outcome.target).size() > 0)
        outcome.kind = PrintOutcome::Kind::SavedAsPdf;
    return outcome;
}

}  // namespace platform
