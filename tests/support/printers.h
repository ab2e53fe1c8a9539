#pragma once
// A print system for tests: no printer at all (the document becomes a PDF in a temporary
// documents folder), a printer that keeps what it is given as a PDF file, or a printer that
// refuses every job. What the print system says of its default printer and of a job can be set
// case by case.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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
        auto host = std::make_unique<Host>();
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
    const QStringList& opened() const { return desktop_.opened(); }
    // The jobs handed to the printer, and where the last one is kept.
    int jobs() const { return host_->jobs; }
    QString printedFile() const { return host_->printed; }
    // The PDF files in the documents folder.
    QStringList savedFiles() const {
        return QDir(documentsFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

private:
    struct Host final : platform::PrinterHost {
        platform::DefaultPrinter printer;  // no printer installed
        platform::JobAnswer answer{platform::JobAnswer::Kind::Accepted, QString()};
        QString printed;
        int jobs = 0;
        platform::DefaultPrinter Default() override { return printer; }
        platform::JobAnswer Submit(const QString&, const QString& pdfFile,
                                   const QString&) override {
            ++jobs;
            QFile::remove(printed);
            QFile::copy(pdfFile, printed);
            return answer;
        }
    };
    QTemporaryDir dir_;
    RecordedDesktop desktop_;
    Host* host_;
    std::unique_ptr<platform::PrinterHost> previous_;
};

}  // namespace testing_support
