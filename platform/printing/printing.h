#pragma once
// Printing on the default printer, on the paper its queue is set to. A machine without one gets
// the document as an A4 PDF file in the user's documents folder instead, so that nothing asked
// for is silently dropped. What the print system says is passed on: a printer that takes no jobs,
// a job it refused, a job it holds in the queue. Tests install a PrinterHost that answers in
// place of the system.

#include <QPageLayout>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace platform {

// The default printer as the print system tells it.
struct DefaultPrinter {
    enum class Kind {
        Ready,      // there is a default printer; `accepting` says whether it takes jobs
        NoPrinter,  // no printer installed
        NoDefault,  // printers, but none chosen as the default
        NoService,  // the print service does not answer
    };
    Kind kind = Kind::NoPrinter;
    QString name;
    bool accepting = true;
    QString reason;    // the queue's own words when it takes no jobs
    QPageLayout page;  // the queue's default paper and margins
};

// What became of a job handed to the print system.
struct JobAnswer {
    enum class Kind {
        Accepted,  // taken, being printed or printed
        Held,      // taken, waiting in the queue (a stopped queue, a printer not reachable)
        Rejected,  // refused or cancelled
    };
    Kind kind = Kind::Rejected;
    QString reason;
};

class PrinterHost {
public:
    virtual ~PrinterHost() = default;
    virtual DefaultPrinter Default() = 0;
    // Hands a finished PDF file to the printer as one job and reads what became of it.
    virtual JobAnswer Submit(const QString& printer, const QString& pdfFile,
                             const QString& jobName) = 0;
};

PrinterHost& Printers();
// Installs a host; returns the one it replaces. Null puts the real one back.
std::unique_ptr<PrinterHost> SetPrinterHost(std::unique_ptr<PrinterHost> host);

struct PrintOutcome {
    enum class Kind {
        Printed,        // the printer took the job
        Waiting,        // the job waits in the printer's queue (reason)
        PrinterFailed,  // the printer refused it, or it could not be made (reason)
        SavedAsPdf,     // no printer (noPrinter says why): a PDF file instead
        PdfFailed,      // no printer, and the PDF could not be written
    };
    Kind kind = Kind::PrinterFailed;
    QString target;  // the printer's name, or the PDF file (empty: no documents folder)
    QString reason;  // the print system's words, where it gave any
    DefaultPrinter::Kind noPrinter = DefaultPrinter::Kind::Ready;  // why there was no printer
};

// Paints one document. The painter is active on the printer, its origin at the printable area's
// top left; the painter function starts further pages itself (QPrinter::newPage) when it needs
// them.
using DocumentPainter = std::function<void(QPainter& painter, QPrinter& printer)>;

// On the default printer, on its queue's paper; with none, on A4 into a new file
// "<pdfBaseName>.pdf" (a number added when that name is taken) in the desktop's documents folder
// (platform/desktop).
PrintOutcome PrintDocument(const QString& jobName, const QString& pdfBaseName,
                           const DocumentPainter& paint);

}  // namespace platform
