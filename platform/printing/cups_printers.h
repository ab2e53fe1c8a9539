#pragma once
// The machine's print system, asked through CUPS's own interface: which printer is the default,
// whether it takes jobs and on which paper, and what became of a job handed to it.

#include "platform/printing/printing.h"

namespace platform {

class CupsPrinters final : public PrinterHost {
public:
    DefaultPrinter Default() override;
    JobAnswer Submit(const QString& printer, const QString& pdfFile, const QString& jobName,
                     const std::function<void()>& handedOver) override;
};

}  // namespace platform
