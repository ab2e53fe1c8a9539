#pragma once
// Printing on the default printer as `lp` finds it, on the paper its queue is set to. A machine
// without one gets the document as an A4 PDF file in the user's documents folder instead, so that
// nothing asked for is silently dropped. What the print system says is passed on: a printer that
// takes no jobs, a job it refused, a job it holds in the queue, a job still being printed. The
// work is done apart from the calling thread, so that a window never stands still for the print
// system. Tests install a PrinterHost that answers in place of the system.

#include <QFuture>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QPdfWriter;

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
    QPageLayout page;  // the queue's paper and margins (platform/printing/queue_paper.h)
};

// What became of a job handed to the print system, as far as it was watched.
struct JobAnswer {
    enum class Kind {
        Completed,  // printed
        Printing,   // taken, and still on its way to the paper when the watch ended
        Held,       // taken, waiting in the queue (held, a stopped queue, a printer not reached)
        Rejected,   // refused or cancelled
    };
    Kind kind = Kind::Rejected;
    QString reason;  // the printer's words (never a keyword of the print system)
};

// Both calls are made on a thread of their own, never the window's.
class PrinterHost {
public:
    virtual ~PrinterHost() = default;
    virtual DefaultPrinter Default() = 0;
    // Hands a finished PDF file to the printer as one job and watches what becomes of it.
    // `handedOver` is called once the print service holds the document (or has refused it),
    // before the watch: the file is not needed any more.
    virtual JobAnswer Submit(const QString& printer, const QString& pdfFile, const QString& jobName,
                             const std::function<void()>& handedOver) = 0;
};

// Installs a host; returns the one it replaces. Null puts the real one back. A print already
// under way keeps the host it started with.
std::shared_ptr<PrinterHost> SetPrinterHost(std::shared_ptr<PrinterHost> host);

struct PrintOutcome {
    enum class Kind {
        Printed,        // the printer printed it
        Printing,       // the printer took it and is still printing it
        Waiting,        // the job waits in the printer's queue (reason)
        PrinterFailed,  // the printer takes no jobs or refused this one (reason)
        NotMade,        // the job could not be made on this machine; nothing was sent (reason)
        SavedAsPdf,     // no printer (noPrinter says why): a PDF file instead
        PdfFailed,      // no printer, and the PDF could not be written whole; nothing is kept
                        // (reason: the documents folder is full, or empty)
    };
    Kind kind = Kind::PrinterFailed;
    QString target;  // the printer's name, or the PDF file (empty: no documents folder)
    QString reason;  // the printer's words, or what failed on this machine
    DefaultPrinter::Kind noPrinter = DefaultPrinter::Kind::Ready;  // why there was no printer
};

// What failed on this machine in making a job (the folder follows).
inline constexpr auto kSpoolFolderMissing = "folder sementara %1 tidak ditemukan";
inline constexpr auto kSpoolFolderFull = "folder sementara %1 penuh";
inline constexpr auto kSpoolFolderUnusable = "folder sementara %1 tidak bisa dipakai (%2)";
inline constexpr auto kJobPdfNotWritten = "file PDF untuk printer tidak bisa ditulis di %1";
// The documents folder that has no room for the PDF made in place of a printer.
inline constexpr auto kDocumentsFolderFull = "folder dokumen %1 penuh";

// Paints one document. The painter is active on the PDF writer, its origin at the printable
// area's top left; the painter function starts further pages itself (QPdfWriter::newPage) when it
// needs them. It runs on a thread of its own: it paints with what it holds by value.
using DocumentPainter = std::function<void(QPainter& painter, QPdfWriter& page)>;

// On the default printer, on its queue's paper; with none, on A4 into a new file
// "<pdfBaseName>.pdf" (a number added when that name is taken) in the desktop's documents folder
// (platform/desktop, asked before the work leaves the calling thread). The outcome comes in the
// future once the print system has said what became of the job. Either way the document is made
// whole in memory first and written under a temporary name, every write checked and flushed to
// the disk, before it takes its name: a disk with too little room leaves no file cut short, and
// nothing is handed to the printer.
// Removes what a print left behind when the program was ended while it worked: receipts cut
// short in the documents folder, and job folders in the temporary folder. Only what the program
// made and no program of this user still uses; never through a link. Called at the start.
void RemoveUnfinishedDocuments(const QString& documentsFolder);

QFuture<PrintOutcome> PrintDocument(const QString& jobName, const QString& pdfBaseName,
                                    DocumentPainter paint);

}  // namespace platform
