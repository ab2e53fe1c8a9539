#pragma once
// A print system for tests: no printer at all (the document becomes a PDF in a temporary
// documents folder), a printer that keeps what it is given as a PDF file, or a printer that
// refuses every job. What the print system says of its default printer and of a job can be set
// case by case, and a printer can be made to hold every job until the test lets it go. The test
// mains install one for the whole run, so that no test reaches the machine's print service or the
// user's own documents folder.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "platform/printing/printing.h"
#include "tests/support/fixtures.h"

namespace testing_support {

// The text of a PDF file as pdftotext lays it out (pages end with a form feed); extra arguments
// go before the file.
inline QString PdfText(const QString& path,
                       const QStringList& extra = {QStringLiteral("-layout")}) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), QStringList(extra) << path << QStringLiteral("-"));
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

class TestPrinters {
public:
    enum class Kind { None, PdfFile, Broken };

    explicit TestPrinters(Kind kind = Kind::None) {
        auto host = std::make_shared<Host>();
        host->printed = dir_.filePath(QStringLiteral("printer.pdf"));
        host_ = host.get();
        previous_ = platform::SetPrinterHost(std::move(host));
        switch (kind) {
            case Kind::None:
                break;
            case Kind::PdfFile:
                setDefault(ReadyPrinter());
                break;
            case Kind::Broken:
                setDefault(ReadyPrinter());
                setAnswer({platform::JobAnswer::Kind::Rejected, QStringLiteral("Printer error")});
                break;
        }
    }
    ~TestPrinters() { platform::SetPrinterHost(std::move(previous_)); }

    TestPrinters(const TestPrinters&) = delete;
    TestPrinters& operator=(const TestPrinters&) = delete;

    // A default printer "Kasir" that takes jobs, on A4.
    static platform::DefaultPrinter ReadyPrinter() {
        platform::DefaultPrinter printer;
        printer.kind = platform::DefaultPrinter::Kind::Ready;
        printer.name = QStringLiteral("Kasir");
        printer.page = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
        return printer;
    }
    // What the print system says of its default printer, and of every job handed to it.
    void setDefault(const platform::DefaultPrinter& printer) { host_->printer = printer; }
    void setAnswer(const platform::JobAnswer& answer) { host_->answer = answer; }

    QString documentsFolder() const { return desktop_.folder(); }
    void setDocumentsFolder(const QString& folder) { desktop_.useFolder(folder); }
    // The files opened with the desktop's program.
    QStringList opened() const { return desktop_.opened(); }
    // From now on every job waits in Submit until letGo(), or at most a minute.
    void holdJobs() { host_->holding = true; }
    void letGo() { host_->letGo.release(); }
    // A job is in Submit now, held; and the thread the last job was handed over on.
    bool jobHeld() const { return host_->held; }
    QThread* submittedOn() const { return host_->thread; }
    // The jobs handed to the printer, and where the last one is kept.
    int jobs() const { return host_->jobs; }
    QString printedFile() const { return host_->printed; }
    // The PDF files in the documents folder.
    QStringList savedFiles() const {
        return QDir(documentsFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

private:
    // Asked on the print's own thread; the test sets it up before and reads it after.
    struct Host final : platform::PrinterHost {
        platform::DefaultPrinter printer;  // no printer installed
        platform::JobAnswer answer{platform::JobAnswer::Kind::Completed, QString()};
        QString printed;
        std::atomic<int> jobs = 0;
        std::atomic<bool> holding = false;
        std::atomic<bool> held = false;
        std::atomic<QThread*> thread = nullptr;
        QSemaphore letGo;
        platform::DefaultPrinter Default() override { return printer; }
        platform::JobAnswer Submit(const QString&, const QString& pdfFile, const QString&,
                                   const std::function<void()>& handedOver) override {
            thread = QThread::currentThread();
            QFile::remove(printed);
            QFile::copy(pdfFile, printed);
            handedOver();
            ++jobs;
            if (holding) {
                held = true;
                letGo.tryAcquire(1, 60000);
                held = false;
            }
            return answer;
        }
    };
    QTemporaryDir dir_;
    RecordedDesktop desktop_;
    Host* host_;
    std::shared_ptr<platform::PrinterHost> previous_;
};

}  // namespace testing_support
