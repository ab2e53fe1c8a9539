#pragma once
// Printers for tests: none at all (the document becomes a PDF in a temporary documents folder), a
// printer that is a PDF file, or a printer that fails.

#include <QDir>
#include <QPrinter>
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
        host->kind = kind;
        host->printed = dir_.filePath(QStringLiteral("printer.pdf"));
        host_ = host.get();
        previous_ = platform::SetPrinterHost(std::move(host));
    }
    ~TestPrinters() { platform::SetPrinterHost(std::move(previous_)); }

    QString documentsFolder() const { return desktop_.folder(); }
    void setDocumentsFolder(const QString& folder) { desktop_.useFolder(folder); }
    // The files opened with the desktop's program.
    const QStringList& opened() const { return desktop_.opened(); }
    // Where the PdfFile printer puts what it prints.
    QString printedFile() const { return host_->printed; }
    // The PDF files in the documents folder.
    QStringList savedFiles() const {
        return QDir(documentsFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

private:
    struct Host final : platform::PrinterHost {
        Kind kind = Kind::None;
        QString printed;
        std::unique_ptr<QPrinter> DefaultPrinter() override {
            if (kind == Kind::None) return nullptr;
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(kind == Kind::PdfFile
                                           ? printed
                                           : QStringLiteral("/nonexistent-folder/printer.pdf"));
            return printer;
        }
    };
    QTemporaryDir dir_;
    RecordedDesktop desktop_;
    Host* host_;
    std::unique_ptr<platform::PrinterHost> previous_;
};

}  // namespace testing_support
