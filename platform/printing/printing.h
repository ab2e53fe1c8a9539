#pragma once
// Printing on the default printer. A machine without one gets the document as a PDF file in the
// user's documents folder instead, so that nothing asked for is silently dropped. Tests install a
// PrinterHost that answers in place of the system.

#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace platform {

class PrinterHost {
public:
    virtual ~PrinterHost() = default;
    // A printer set up on the default printer, or null when the machine has none.
    virtual std::unique_ptr<QPrinter> DefaultPrinter() = 0;
};

PrinterHost& Printers();
// Installs a host; returns the one it replaces. Null puts the real one back.
std::unique_ptr<PrinterHost> SetPrinterHost(std::unique_ptr<PrinterHost> host);

struct PrintOutcome {
    enum class Kind { Printed, PrinterFailed, SavedAsPdf, PdfFailed };
    Kind kind = Kind::PrinterFailed;
    QString target;  // the printer's name, or the PDF file
};

// Paints one document. The painter is active on the printer; the painter function starts further
// pages itself (QPrinter::newPage) when it needs them.
using DocumentPainter = std::function<void(QPainter& painter, QPrinter& printer)>;

// On the default printer; with none, into a new file "<pdfBaseName>.pdf" (a number added when
// that name is taken) in the desktop's documents folder (platform/desktop).
PrintOutcome PrintDocument(const QString& jobName, const QString& pdfBaseName,
                           const DocumentPainter& paint);

}  // namespace platform
