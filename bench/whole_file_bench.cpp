// A file written whole (a receipt of 30 KB in place of a printer, a settings file of 2 KB
// rewritten), into a folder that holds nothing else and into one that holds 5,000 files, as a
// documents folder of years of receipts does: every write first looks through its folder for
// what an ended write left, and this measures what that costs beside the write and its flush.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/files/whole_file.h"

namespace {

namespace files = platform::files;

void fillFolder(const QString& folder, int count) {
    for (int i = 0; i < count; ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("Struk Pembayaran %1.pdf").arg(i)));
        file.open(QIODevice::WriteOnly);
    }
}

void BM_NewReceipt(benchmark::State& state) {
    QTemporaryDir dir;
    fillFolder(dir.path(), int(state.range(0)));
    const QByteArray receipt(30 * 1024, 'r');
    int n = 0;
    for (auto _ : state) {
        const QString target = dir.filePath(QStringLiteral("Struk baru %1.pdf").arg(n++));
        if (files::WriteWholeFile(target, receipt) != 0) state.SkipWithError("not written");
    }
}
BENCHMARK(BM_NewReceipt)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SettingsRewritten(benchmark::State& state) {
    QTemporaryDir dir;
    fillFolder(dir.path(), int(state.range(0)));
    const QString target = dir.filePath(QStringLiteral("current-user.json"));
    const QByteArray settings(2 * 1024, 's');
    for (auto _ : state)
        if (files::WriteWholeFile(target, settings, files::Existing::Replaced) != 0) state.SkipWithError("not written");
}
BENCHMARK(BM_SettingsRewritten)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
