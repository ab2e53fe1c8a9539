#include "platform/printing/printing.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/desktop/desktop.h"

namespace platform {
namespace {

class SystemPrinters final : public PrinterHost {
public:
    std::unique_ptr<QPrinter> DefaultPrinter() override {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return nullptr;
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
};

std::unique_ptr<PrinterHost>& host() {
    static std::unique_ptr<PrinterHost> current = std::make_unique<SystemPrinters>();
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

}  // namespace

PrinterHost& Printers() {
    return *host();
}

std::unique_ptr<PrinterHost> SetPrinterHost(std::unique_ptr<PrinterHost> replacement) {
    if (!replacement) replacement = std::make_unique<SystemPrinters>();
    return std::exchange(host(), std::move(replacement));
}

PrintOutcome PrintDocument(const QString& jobName, const QString& pdfBaseName,
                           const DocumentPainter& paint) {
    if (std::unique_ptr<QPrinter> printer = Printers().DefaultPrinter()) {
        printer->setDocName(jobName);
        const QString name = printer->printerName();
        const bool printed = paintOn(*printer, paint);
        return {printed ? PrintOutcome::Kind::Printed : PrintOutcome::Kind::PrinterFailed, name};
    }
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setDocName(jobName);
    const QString folder = Desktop().DocumentsFolder();
    // No documents folder: a relative name would land wherever the program was started.
    if (folder.isEmpty()) return {PrintOutcome::Kind::PdfFailed, QString()};
    const QString path = freeFileName(folder, pdfBaseName);
    pdf.setOutputFileName(path);
    const bool written = paintOn(pdf, paint) && QFileInfo(path).size() > 0;
    return {written ? PrintOutcome::Kind::SavedAsPdf : PrintOutcome::Kind::PdfFailed, path};
}

}  // namespace platform
