// What the bill list costs over 400,000 bills: the first screen of the window with every filter
// at "SEMUA"; the search against SQLite's own LIKE over the same joined columns and the school
// year's filter against SQLite running the same statement, in the same program so that the
// ratios can be printed; each filter alone against that LIKE pass; the bill import of 10,000
// rows found by name and by code; the export of the school year one filter selects, and of
// 100,000 bills with its memory and the time it holds the file beside that LIKE pass, and the
// longest the window stands still through an export of every bill, a search over every bill
// (and the search box emptied), a Refresh that finds every bill there already, the list's first
// fill and "SEMUA" picked in a filter box; and the
// upgrade that gives a file of an older version the bills' indexes, with the file's size before
// and after.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "bench/bench_support.h"
#include "bench/figures.h"
#include "bench/older_bill_file.h"
#include "bills/bb_tagihan.h"
#include "bills/bb_tagihan_import.h"
#include "core/globals.h"
#include "core/import_rows.h"
#include "core/schema.h"
#include "forms/list_export.h"
#include "forms/list_model.h"
#include "platform/db/connection.h"
#include "platform/desktop/desktop.h"
#include "platform/registry/registry.h"
#include "tests/support/still_watch.h"

namespace {

constexpr int kBills = bench_support::kOlderFileBills;

// The documents folder of the run; nothing is opened.
class BenchDesktop final : public platform::DesktopHost {
public:
    explicit BenchDesktop(QString folder) : folder_(std::move(folder)) {}
    QString DocumentsFolder() const override { return folder_; }
    bool OpenFile(const QString&) override { return true; }

private:
    QString folder_;
};

qint64 fileSize(const QString& path) { return QFileInfo(path).size(); }

// The 400,000 bills written into a file as an older version left it, without the bills' filter
// and name indexes and without planner statistics; then the upgrade the login runs, measured,
// with the file's size before and after.
struct BenchFile : bench_support::SchemaFile {
    qint64 sizeBefore = 0, sizeAfter = 0;
    double upgradeMs = 0, upgradeAgainMs = 0;

    BenchFile() : SchemaFile(QStringLiteral("tagihan.db")) {
        bench_support::MakeOlderBillFile(connection);
        sizeBefore = fileSize(path);
        const auto upgrade = [this] {
            core::DatabasePath = path;
            core::CreateTables();
            core::AddTableColumns();
        };
        upgradeMs = bench_support::BestOf(1, upgrade);
        upgradeAgainMs = bench_support::BestOf(1, upgrade);
        sizeAfter = fileSize(path);
        addFeeAccountsAndStudents();
        core::Conn = connection;
    }

    // The 2,000 students of the newest school year and the fee accounts of every school year the
    // bills come from, three accounts a class: a Refresh finds every bill of them already there,
    // after reading the codes of every year's bills.
    void addFeeAccountsAndStudents() {
        db::Transaction transaction(connection);
        for (int student = 0; student < bench_support::kOlderFileStudents; ++student)
            connection.Execute(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas, TA) VALUES (?, ?, ?, ?)"),
                               {QStringLiteral("26%1").arg(student, 4, 10, QLatin1Char('0')),
                                QStringLiteral("SISWA NOMOR %1").arg(student),
                                QStringLiteral("X-%1").arg(student % 60), QStringLiteral("2026/2027")});
        const char* names[] = {"SPP", "Komite", "Kegiatan"};
        for (int year = 2021; year <= 2026; ++year)
            for (int kelas = 0; kelas < 60; ++kelas)
                for (int account = 0; account < 3; ++account)
                    connection.Execute(
                        QStringLiteral("INSERT INTO MasterAkunTagihan (Kode, Nama, Kelas, AkunKode, AkunNama, "
                                       "Jumlah, Kategori, TA) VALUES (?, ?, ?, ?, ?, '250000', 'Perbulan', ?)"),
                        {QStringLiteral("AT%1-%2-%3").arg(year).arg(kelas).arg(account),
                         QString::fromLatin1(names[account]), QStringLiteral("X-%1").arg(kelas),
                         QStringLiteral("41%1").arg(account + 1, 2, 10, QLatin1Char('0')),
                         QString::fromLatin1(names[account]), QStringLiteral("%1/%2").arg(year).arg(year + 1)});
        transaction.Commit();
    }
};

BenchFile& File() {
    static BenchFile file;
    return file;
}

// Turns the event loop until the list's fill read apart has come.
void waitForReadApart(const forms::ListForm& list) {
    while (list.Model()->ReadingApart()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(200);
    }
    QCoreApplication::processEvents();
}

bills::BbTagihan* List() {
    File();
    // Filled once as the window fills itself a moment after it opens, before anything is asked
    // of it: its first-fill timer would otherwise fire inside the first event loop a measure
    // turns, and read every bill there.
    static bills::BbTagihan* list = [] {
        bills::BbTagihan* opened = bills::BbTagihan::Instance();
        opened->TimerIsiLV1Load->Fire();
        waitForReadApart(*opened);
        return opened;
    }();
    return list;
}

void BM_BillListFirstScreen400k(benchmark::State& state) {
    bills::BbTagihan* list = List();
    list->resize(1200, 700);
    for (auto _ : state) {
        list->IsiLV1();
        waitForReadApart(*list);
        QPixmap shown = list->LV1->grab();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["rows"] = list->Model()->rowCount();
    state.counters["rows_read"] = list->Model()->RowsHeld();
}
BENCHMARK(BM_BillListFirstScreen400k)->Unit(benchmark::kMillisecond);

// The search as Enter in the search box runs it: the whole result held (the id of every row) and
// its first window of rows read, enough for the first screen.
int searchWithList(const QString& text) {
    bills::BbTagihan* list = List();
    list->TxtCari->setText(text);
    list->LakukanPencarian();
    waitForReadApart(*list);
    list->Model()->Row(0);
    return list->Model()->rowCount();
}

// One filter chosen, the others at "SEMUA": the whole result held and its first window read.
int filterWithList(int filter, const QString& value) {
    bills::BbTagihan* list = List();
    list->Filter(filter)->SetText(value);
    list->IsiLV1();
    waitForReadApart(*list);
    list->Model()->Row(0);
    list->Filter(filter)->SetText(QStringLiteral("SEMUA"));
    return list->Model()->rowCount();
}

// The first screen with every filter at "SEMUA", read as a filter reads it: the whole fill held
// and its first window read.
int firstScreenWithList() {
    bills::BbTagihan* list = List();
    list->IsiLV1();
    waitForReadApart(*list);
    list->Model()->Row(0);
    return list->Model()->rowCount();
}

// A realistic choice for each filter: a class (one of sixty), a fee account (one of three), the
// period kind every bill here has, a student, the unpaid bills, and the newest school year.
struct FilterChoice {
    const char* column;
    QString value;
};
const FilterChoice kFilterChoices[] = {
    {"Kelas", QStringLiteral("X-7")},          {"AkunKode", QStringLiteral("4102")},
    {"Kategori", QStringLiteral("Perbulan")},  {"SiswaKode", QStringLiteral("261234")},
    {"Status", QStringLiteral("belum lunas")}, {"TA", QStringLiteral("2026/2027")},
};

int filterIndex(const char* column) {
    const core::ListEntity& entity = List()->Design().entity;
    for (size_t i = 0; i < entity.filters.size(); ++i)
        if (entity.filters[i].column == QLatin1String(column)) return int(i);
    return -1;
}

// Each filter of kFilterChoices alone, by its place there.
void BM_BillFilter400k(benchmark::State& state) {
    const FilterChoice& choice = kFilterChoices[state.range(0)];
    const int filter = filterIndex(choice.column);
    int rows = 0;
    for (auto _ : state) benchmark::DoNotOptimize(rows = filterWithList(filter, choice.value));
    state.SetLabel(choice.column);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BillFilter400k)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

const QString kYear = QStringLiteral("2026/2027");
int filterWithList() { return filterWithList(filterIndex("TA"), kYear); }

// The same statement with SQLite alone, every row stepped and its columns read as text.
int filterRaw() {
    const QByteArray year = kYear.toUtf8();
    return bench_support::RawRows(File().connection.handle()->raw(),
                                  "SELECT * FROM TrsTagihan WHERE Kode <> '' AND TA = ? ORDER BY Kode",
                                  year.constData());
}

// The same joined columns with SQLite's LIKE, every row stepped and its columns read as text.
int searchRaw(const char* pattern) {
    return bench_support::RawRows(File().connection.handle()->raw(),
                                  "SELECT * FROM TrsTagihan WHERE IFNULL(Kode,'') || IFNULL(Nama,'') || "
                                  "IFNULL(Kategori,'') LIKE ?",
                                  pattern);
}

const QString kSearched = QStringLiteral("siswa nomor 1234)");

void BM_BillSearch400k(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) benchmark::DoNotOptimize(rows = searchWithList(kSearched));
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BillSearch400k)->Unit(benchmark::kMillisecond);

void BM_BillRawSqliteLike400k(benchmark::State& state) {
    File();
    int rows = 0;
    const QByteArray pattern = (QStringLiteral("%") + kSearched + QStringLiteral("%")).toUtf8();
    for (auto _ : state) benchmark::DoNotOptimize(rows = searchRaw(pattern.constData()));
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BillRawSqliteLike400k)->Unit(benchmark::kMillisecond);

// "Eksport ke Excel" with the school year 2026/2027 chosen: 72,000 bills written as a workbook.
void BM_BillExport100k(benchmark::State& state) {
    bills::BbTagihan* list = List();
    QTemporaryDir documents;
    platform::SetDesktopHost(std::make_unique<BenchDesktop>(documents.path()));
    list->Filter(5)->SetText(QStringLiteral("2026/2027"));
    for (auto _ : state) list->Eksport();
    list->Filter(5)->SetText(QStringLiteral("SEMUA"));
    const QFileInfoList written = QDir(documents.path()).entryInfoList(QDir::Files);
    state.counters["workbooks"] = double(written.size());
    state.counters["workbook_MB"] = written.isEmpty() ? 0 : double(written.first().size()) / 1e6;
    platform::SetDesktopHost(nullptr);
}
BENCHMARK(BM_BillExport100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when it cannot be read.
double statusMb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Sets the kernel's high-water mark of the resident set back to its present size.
bool resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The processor time this thread has used, in milliseconds: what a read costs itself, whatever
// else the machine is busy with.
double threadCpuMs() {
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct ExportFigures {
    double ms = 1e30;         // the shortest export, click to status text
    // The highest resident set during an export, above the one before it: the first export of the
    // program, which also makes what any first progress dialog and painting of the window make,
    // and the highest of the later ones, which is the export's own.
    double firstPeakMb = 0;
    double peakMb = 0;
    double rowsHeldMb = 0;    // the resident set as the file is let go, above the one before
    double firstAfterMb = 0;  // the resident set after the first export, above the one before it
    double lastAfterMb = 0;   // the same for the last export, once the first has set up its parts
    double readMs = 0;        // the longest time from the click to the file let go
    double readToLike = 0;    // the median over the runs of that time over a LIKE pass of the run
    double readCpuToLike = 0; // the same in the processor time of each
    qint64 rows = 0;
};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// "Eksport ke Excel" of the first `count` bills by code, as the bill list's click runs it: the
// window's export statement (every filter at "SEMUA") with a bound on the code, its columns, the
// window as the progress dialog's parent. The read is held from the click at the latest to the
// moment the export says it has let go of the file, before the first row is written.
ExportFigures exportFirstBills(int count, int runs, const QByteArray& likePattern) {
    bills::BbTagihan* list = List();
    const forms::ListDesign& design = list->Design();
    const QString last =
        File().connection.Scalar(QStringLiteral("SELECT Kode FROM TrsTagihan WHERE Kode <> '' "
                                                "ORDER BY Kode LIMIT 1 OFFSET ?"),
                                 {count - 1}).toString();
    forms::ExportRequest request;
    request.listName = design.titleWord;
    request.rows = core::ExportStatement(
        design.entity, QStringList(qsizetype(design.entity.filters.size()), QStringLiteral("SEMUA")),
        {core::Condition{QStringLiteral("Kode"), core::Comparison::AtMost, last}});
    request.columns = design.exportColumns;

    QTemporaryDir documents;
    platform::SetDesktopHost(std::make_unique<BenchDesktop>(documents.path()));
    ExportFigures figures;
    using Clock = std::chrono::steady_clock;
    Clock::time_point start, letGo;
    double readCpuMs = 0, letGoMb = 0;
    // The read runs on a thread of its own, which lets go of the file as it ends: the time is
    // taken there, and its processor time is that thread's (its opening and its read).
    forms::ExportReadingWatch beforeReading = forms::SetExportReadingWatch([&](bool rowsRead) {
        if (!rowsRead) return;
        letGo = Clock::now();
        readCpuMs = threadCpuMs();
    });
    forms::ExportWritingWatch before = forms::SetExportWritingWatch([&](qint64 written) {
        if (written == 0) letGoMb = statusMb("VmRSS");
    });
    std::vector<double> ratios, cpuRatios;
    for (int run = 0; run < runs; ++run) {
        // One LIKE pass in the same round, so that a change in the machine's load touches both.
        const double likeStartCpuMs = threadCpuMs();
        const double likeMs = bench_support::BestOf(1, [&] { searchRaw(likePattern.constData()); });
        const double likeCpuMs = threadCpuMs() - likeStartCpuMs;
        const double runBaseMb = statusMb("VmRSS");
        resetPeakMemory();
        start = Clock::now();
        const QString status = forms::ExportList(request, core::DatabasePath, list);
        const Clock::time_point end = Clock::now();
        if (status.isEmpty()) std::printf("  (the export wrote nothing)\n");
        figures.ms = std::min(figures.ms, std::chrono::duration<double, std::milli>(end - start).count());
        const double readMs = std::chrono::duration<double, std::milli>(letGo - start).count();
        figures.readMs = std::max(figures.readMs, readMs);
        ratios.push_back(readMs / likeMs);
        cpuRatios.push_back(readCpuMs / likeCpuMs);
        // The kernel brings its high-water mark up to date only as memory is given back.
        const double peakMb = std::max(statusMb("VmHWM"), letGoMb) - runBaseMb;
        if (run == 0) {
            figures.firstPeakMb = peakMb;
        } else {
            figures.peakMb = std::max(figures.peakMb, peakMb);
            figures.rowsHeldMb = std::max(figures.rowsHeldMb, letGoMb - runBaseMb);
        }
        for (const QString& file : QDir(documents.path()).entryList(QDir::Files))
            QFile::remove(QDir(documents.path()).filePath(file));
        (run == 0 ? figures.firstAfterMb : figures.lastAfterMb) = statusMb("VmRSS") - runBaseMb;
    }
    figures.readToLike = median(ratios);
    figures.readCpuToLike = median(cpuRatios);
    figures.rows = File().connection.Scalar(QStringLiteral("SELECT count(*) FROM TrsTagihan "
                                                          "WHERE Kode <> '' AND Kode <= ?"),
                                            {last}).toLongLong();
    forms::SetExportWritingWatch(std::move(before));
    forms::SetExportReadingWatch(std::move(beforeReading));
    platform::SetDesktopHost(nullptr);
    return figures;
}

// The export beside one pass over the table. Goals: the read held at most 0.65 of the LIKE pass
// in the same round (the median; the longest read beside the best pass also counts the moments a
// busy machine gave the read no processor), the peak memory under 64 MB above the list's,
// 100,000 bills under 3 s.
void printExportFigures(double likePassMs, const QByteArray& likePattern) {
    constexpr int kExported = 100000, kRuns = 7;
    const ExportFigures figures = exportFirstBills(kExported, kRuns, likePattern);
    std::printf("export %lld bills: %.0f ms, peak memory %.1f MB above the list's (the rows read "
                "%.1f MB of it; the first export, with the first progress dialog and painting, "
                "%.1f MB), longest read held %.0f ms\n",
                static_cast<long long>(figures.rows), figures.ms, figures.peakMb, figures.rowsHeldMb,
                figures.firstPeakMb, figures.readMs);
    std::printf("  the read over a LIKE pass in the same round, median of %d rounds: %.2f (in "
                "processor time %.2f); the longest read %.2f of the best LIKE pass above; memory "
                "after an export %.1f MB above the list's (after the first %.1f MB)\n",
                kRuns, figures.readToLike, figures.readCpuToLike, figures.readMs / likePassMs,
                figures.lastAfterMb, figures.firstAfterMb);
}

// "Eksport ke Excel" of every bill, as the bill list's click runs it, watched by a timer that
// ticks every 10 ms: the longest the window's event loop stood still from the click to the status
// text, the read, the writing and the saving of the workbook included. Goal: under 100 ms.
double exportEveryBillStillMs() {
    bills::BbTagihan* list = List();
    const forms::ListDesign& design = list->Design();
    forms::ExportRequest request;
    request.listName = design.titleWord;
    request.rows = core::ExportStatement(
        design.entity, QStringList(qsizetype(design.entity.filters.size()), QStringLiteral("SEMUA")), {});
    request.columns = design.exportColumns;
    QTemporaryDir documents;
    platform::SetDesktopHost(std::make_unique<BenchDesktop>(documents.path()));
    testing_support::StillWatch still;
    const QString status = forms::ExportList(request, core::DatabasePath, list);
    const double longest = double(still.LongestMs());
    if (status.isEmpty()) std::printf("  (the export wrote nothing)\n");
    platform::SetDesktopHost(nullptr);
    return longest;
}

// Enter in the search box over every bill, watched by a timer that ticks every 10 ms: the longest
// the window's event loop stood still from the Enter to the first screen of the rows found, for
// the text searched above and for the search box emptied. Goal: under 100 ms.
double searchStillMs() {
    bills::BbTagihan* list = List();
    list->resize(1200, 700);
    list->show();
    double longest = 0;
    for (const QString& text : {kSearched, QString()}) {
        testing_support::StillWatch still;
        searchWithList(text);
        list->LV1->grab();
        longest = std::max(longest, double(still.LongestMs()));
    }
    list->hide();
    return longest;
}

// "Refresh" over every bill when every bill of the fee accounts is there already, as the button
// runs it, watched by a timer that ticks every 10 ms: the longest the window's event loop stood
// still from the click to the list filled again. Goal: under 100 ms.
double refreshStillMs() {
    bills::BbTagihan* list = List();
    list->resize(1200, 700);
    list->show();
    list->IsiLV1();
    waitForReadApart(*list);
    const QVariant before = File().connection.Scalar(QStringLiteral("SELECT count(*) FROM TrsTagihan"));
    testing_support::StillWatch still;
    bills::TautkanTagihan(*list);
    waitForReadApart(*list);
    list->LV1->grab();
    const double longest = double(still.LongestMs());
    const QVariant after = File().connection.Scalar(QStringLiteral("SELECT count(*) FROM TrsTagihan"));
    if (before != after)
        std::printf("  (the refresh raised %lld bills)\n", after.toLongLong() - before.toLongLong());
    list->hide();
    return longest;
}

// The list's first fill over every bill as its timer runs it a moment after the window opens (the
// list still empty), watched by a timer that ticks every 10 ms: the longest the window's event
// loop stood still from the tick to the first screen of the rows. Goal: under 100 ms.
double firstFillStillMs() {
    bills::BbTagihan* list = List();
    list->resize(1200, 700);
    list->show();
    double longest = 0;
    for (int run = 0; run < 3; ++run) {
        list->Model()->Clear();
        testing_support::StillWatch still;
        list->IsiLV1();
        waitForReadApart(*list);
        list->LV1->grab();
        longest = std::max(longest, double(still.LongestMs()));
    }
    list->hide();
    return longest;
}

// "SEMUA" picked in the school year's box after one year was shown, as the box's click runs it:
// every bill, watched by a timer that ticks every 10 ms, from the pick to the first screen of
// the rows. Goal: under 100 ms.
double filterEveryBillStillMs() {
    bills::BbTagihan* list = List();
    list->resize(1200, 700);
    list->show();
    const int ta = filterIndex("TA");
    double longest = 0;
    for (int run = 0; run < 3; ++run) {
        list->Filter(ta)->SetText(kYear);
        list->IsiLV1();
        waitForReadApart(*list);
        testing_support::StillWatch still;
        list->Filter(ta)->PickEntry(0);  // "SEMUA"
        waitForReadApart(*list);
        list->LV1->grab();
        longest = std::max(longest, double(still.LongestMs()));
    }
    if (list->Model()->rowCount() != kBills) std::printf("  (the filter shows %d bills)\n", list->Model()->rowCount());
    list->hide();
    return longest;
}

}  // namespace

int main(int argc, char** argv) {
    const bench_support::WindowBenchmarksRun run(argc, argv);

    const QByteArray pattern = (QStringLiteral("%") + kSearched + QStringLiteral("%")).toUtf8();
    const double list = bench_support::BestOf(10, [] { searchWithList(kSearched); });
    const double raw = bench_support::BestOf(10, [&] { searchRaw(pattern.constData()); });
    std::printf("search over %d bills: list %.2f ms, raw SQLite LIKE %.2f ms, ratio %.2f\n", kBills,
                list, raw, list / raw);
    std::printf("search over %d bills: the window stood still %.0f ms\n", kBills, searchStillMs());
    std::printf("refresh of %d bills with nothing to raise: the window stood still %.0f ms\n", kBills,
                refreshStillMs());
    std::printf("first fill of %d bills: the window stood still %.0f ms\n", kBills, firstFillStillMs());
    std::printf("filter of %d bills (SEMUA): the window stood still %.0f ms\n", kBills,
                filterEveryBillStillMs());
    printExportFigures(raw, pattern);
    std::printf("export %d bills: the window stood still %.0f ms\n", kBills, exportEveryBillStillMs());
    const double filtered = bench_support::BestOf(10, [] { filterWithList(); });
    const double filteredRaw = bench_support::BestOf(10, [] { filterRaw(); });
    std::printf("filter over %d bills: list %.2f ms, raw SQLite %.2f ms, ratio %.2f\n", kBills,
                filtered, filteredRaw, filtered / filteredRaw);

    // The first screen with every filter at "SEMUA", read as each filter below reads it (the
    // fill, then the window of its first rows), and each filter against one full pass over the
    // table (the LIKE above). Goals: the first screen under 0.5 of the LIKE pass; a filter that
    // selects at most 5% of the bills (a class) under 0.05 of it, one student's under 0.03; a
    // filter that selects every bill within 1.2 times the first screen; any filter under 0.6.
    // Timed in turns with the LIKE pass, so that a change in the machine's load touches each
    // alike: every figure is the median of nine rounds, every ratio the median of those rounds'.
    std::vector<std::string> names = {"LIKE pass", "first screen"};
    for (const FilterChoice& choice : kFilterChoices) names.push_back(choice.column);
    bench_figures::Rounds againstLike(names);
    std::vector<int> filterRows(std::size(kFilterChoices));
    for (int round = 0; round < 9; ++round)
        againstLike.round([&](size_t i) {
            if (i == 0) {
                searchRaw(pattern.constData());
            } else if (i == 1) {
                firstScreenWithList();
            } else {
                const FilterChoice& choice = kFilterChoices[i - 2];
                filterRows[i - 2] = filterWithList(filterIndex(choice.column), choice.value);
            }
        });
    std::printf("first screen over %d bills: list %.2f ms, %.3f of the LIKE pass\n", kBills,
                againstLike.medianMs(1), againstLike.medianRatio(1, 0));
    const FilterChoice* everyBill = nullptr;
    for (size_t f = 0; f < std::size(kFilterChoices); ++f) {
        const FilterChoice& choice = kFilterChoices[f];
        std::printf("filter %s over %d bills: list %.2f ms (%d rows), %.3f of the LIKE pass\n",
                    choice.column, kBills, againstLike.medianMs(f + 2), filterRows[f],
                    againstLike.medianRatio(f + 2, 0));
        if (filterRows[f] == kBills) everyBill = &choice;
    }
    if (everyBill) {
        // Taken in turns with the first screen, so that a change in the machine's load touches both.
        bench_figures::Rounds rounds({"first screen", everyBill->column});
        const int filter = filterIndex(everyBill->column);
        for (int round = 0; round < 9; ++round)
            rounds.round([&](size_t i) {
                i == 0 ? firstScreenWithList() : filterWithList(filter, everyBill->value);
            });
        std::printf("filter %s selects every bill: %.2f times the first screen (median of 9 turns)\n",
                    everyBill->column, rounds.medianRatio(1, 0));
    }

    // The bill import of 10,000 rows that name bills of the file, found by name and by code.
    // Goal: by name within 3 times by code.
    std::vector<core::ImportRow> rows;
    const core::ImportTable& table = bills::BillImportDesign().table;
    for (int i = 0; i < 10000; ++i) {
        const QVariantList bill = bench_support::OlderFileBill(i * (kBills / 10000) + 17);
        core::ImportRow row;
        row.sheetRow = i + 2;
        row.cells = QStringList(qsizetype(table.fields.size()), QString());
        row.cells[0] = bill[0].toString();   // Kode
        row.cells[1] = bill[3].toString();   // Nama
        row.cells[8] = bill[10].toString();  // Jumlah, as it is
        rows.push_back(std::move(row));
    }
    const auto import = [&](core::ImportMode mode) {
        core::ImportResult result;
        const double ms = bench_support::BestOf(3, [&] {
            result = core::ImportRows(File().connection, table, mode, rows);
        });
        if (result.changed != 10000) std::printf("  (the import changed %d bills)\n", result.changed);
        return ms;
    };
    const double byName = import(core::ImportMode::UpdateColumn2Based);
    const double byCode = import(core::ImportMode::UpdateColumn1Based);
    std::printf("bill import by name 10000 rows over %d bills: %.2f ms; by code: %.2f ms (ratio %.2f)\n",
                kBills, byName, byCode, byName / byCode);

    std::printf("upgrade of the %d-bill file: %.0f ms the first start, %.1f ms the next; file %.1f MB "
                "before, %.1f MB after\n",
                kBills, File().upgradeMs, File().upgradeAgainMs, double(File().sizeBefore) / 1e6,
                double(File().sizeAfter) / 1e6);
    return 0;
}
