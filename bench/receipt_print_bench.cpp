// A receipt going out while the window's event loop runs, as the payment desk's CETAK sends it:
// laid out, made into a PDF on the printer's paper, handed to a printer that takes a second per
// job, and watched until it says what became of it. A ticking timer (every 10 ms) measures the
// longest time the event loop stood still meanwhile; the figure printed at the end is the longest
// of all the runs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "payments/receipt_printing.h"
#include "platform/registry/registry.h"
#include "tests/support/still_watch.h"

namespace {

// A receipt printer on an 80 mm roll that prints every job, a second after it gets it.
class SlowPrinter final : public platform::PrinterHost {
public:
    platform::DefaultPrinter Default() override {
        platform::DefaultPrinter printer;
        printer.kind = platform::DefaultPrinter::Kind::Ready;
        printer.name = QStringLiteral("Struk");
        printer.page = QPageLayout(QPageSize(QSizeF(80, 297), QPageSize::Millimeter),
                                   QPageLayout::Portrait, QMarginsF(3, 0, 3, 0),
                                   QPageLayout::Millimeter);
        return printer;
    }
    platform::JobAnswer Submit(const QString&, const QString&, const QString&,
                               const std::function<void()>& handedOver) override {
        handedOver();
        QThread::msleep(1000);
        return {platform::JobAnswer::Kind::Completed, QString()};
    }
};

core::ReceiptData receipt() {
    core::ReceiptData data;
    data.studentCode = QStringLiteral("20260001");
    data.studentName = QStringLiteral("Raden Ajeng Kartika Dewi");
    data.studentClass = QStringLiteral("X-A");
    data.moment = QDateTime(QDate(2026, 8, 3), QTime(9, 15, 42));
    for (int i = 1; i <= 5; ++i)
        data.bills.push_back({QStringLiteral("TG-%1").arg(i), QStringLiteral("SPP bulan %1").arg(i),
                              QStringLiteral("150000"), QStringLiteral("SPP")});
    data.total = QStringLiteral("750000");
    data.paid = QStringLiteral("800000");
    data.change = QStringLiteral("50000");
    return data;
}

qint64 longestStill = 0;

void BM_ReceiptGoesOutWhileTheWindowRuns(benchmark::State& state) {
    const core::ReceiptData data = receipt();
    for (auto _ : state) {
        testing_support::StillWatch still;
        QFutureWatcher<platform::PrintOutcome> job;
        QEventLoop loop;
        QObject::connect(&job, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        job.setFuture(payments::PrintReceipt(data, 8));
        loop.exec();
        if (job.result().kind != platform::PrintOutcome::Kind::Printed)
            state.SkipWithError("the receipt was not printed");
        longestStill = std::max(longestStill, still.LongestMs());
    }
}
BENCHMARK(BM_ReceiptGoesOutWhileTheWindowRuns)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::UseCNumberForm();  // as the program does, after the application object
    platform::SetPrinterHost(std::make_shared<SlowPrinter>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::SetPrinterHost(nullptr);
    std::printf("receipt: the window stood still at most %lld ms while a receipt went out\n",
                static_cast<long long>(longestStill));
    return 0;
}
