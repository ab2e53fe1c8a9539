// What a list window costs to show: the first screen of the student list over 20,000 students
// and the first and the last screen of a list over 400,000 bills, with the memory the list takes;
// the longest time one read of that list holds the file while it is filled and scrolled from
// top to bottom page by page; and the student search and a student filter over 20,000 students
// against SQLite alone running the same statements, in the same program so that the ratios can
// be printed.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <QScrollBar>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench/bench_support.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/list_query.h"
#include "forms/list_model.h"
#include "forms/report_list.h"
#include "platform/db/connection.h"
#include "students/aa_siswa.h"

namespace {

constexpr int kStudents = 20000;
constexpr int kBills = 400000;

struct BenchFile : bench_support::SchemaFile {
    BenchFile() : SchemaFile(QStringLiteral("list.db")) {
        db::Transaction transaction(connection);
        db::Query student = connection.Prepare(QStringLiteral(
            "INSERT INTO MasterSiswa (Kode, Nama, JK, T, TL, Agama, Alamat, Keterangan, Kelas, "
            "Kategori, TA) VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < kStudents; ++i) {
            student.Rebind({QStringLiteral("26%1").arg(i, 5, 10, QLatin1Char('0')),
                            QStringLiteral("Siswa %1 %2").arg(i % 7 ? "Putra" : "Budi").arg(i),
                            i % 2 ? "L" : "P", "Bandung", "7/3/2010", "Islam",
                            "Jl. Merdeka No. 1", "", i % 3 ? "X-A" : "XI-B",
                            i % 5 ? QVariant(QStringLiteral("Reguler")) : QVariant(), "2026/2027"});
            student.Exec();
        }
        db::Query bill = connection.Prepare(QStringLiteral(
            "INSERT INTO TrsTagihan (Kode, Nama, Kelas, AkunKode, AkunNama, Kategori, SiswaKode, "
            "SiswaNama, Jumlah, Dibayar, Kurang, Status, TA, Tanggal) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < kBills; ++i) {
            bill.Rebind({QStringLiteral("TG%1").arg(i, 7, 10, QLatin1Char('0')),
                         QStringLiteral("SPP Juli 2026"), "X-A", "4101", "SPP", "perbulan",
                         QStringLiteral("26%1").arg(i % kStudents, 5, 10, QLatin1Char('0')),
                         "Siswa", "250000", "0", "250000", "belum lunas", "2026/2027",
                         "2026-07-01"});
            bill.Exec();
        }
        transaction.Commit();
        core::Conn = connection;
    }
};

BenchFile& File() {
    static BenchFile file;
    return file;
}

core::ListEntity billEntity() {
    core::ListEntity e;
    e.table = QStringLiteral("TrsTagihan");
    e.listedWhenFilled = QStringLiteral("Kode");
    for (const char* name : {"Kode", "Nama", "Kelas", "AkunKode", "AkunNama", "Kategori",
                             "SiswaKode", "SiswaNama", "Jumlah", "Dibayar", "Kurang", "Status",
                             "TA", "Tanggal"}) {
        const QString field = QString::fromLatin1(name);
        core::CellDisplay display = core::CellDisplay::AsStored;
        if (field == "Kode") display = core::CellDisplay::Trimmed;
        if (field == "Kategori") display = core::CellDisplay::ProperCase;
        if (field == "Tanggal") display = core::CellDisplay::UsDate;
        e.columns.push_back({field, 1200, {field}, display});
    }
    e.searchColumns = {QStringLiteral("Kode"), QStringLiteral("Nama"), QStringLiteral("Kategori")};
    return e;
}

// Everything the process has taken from the heap, the large blocks SQLite and the lists take
// straight from the system included.
size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A key pressed in the list, as the user presses it.
void press(QWidget* list, Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &event);
}

// A list window's list: the model in a view of a window's size.
struct ShownList {
    forms::ReportView view;
    forms::ListModel model;
    explicit ShownList(const core::ListEntity& entity) : model(entity.columns, entity.keyColumn) {
        view.resize(1200, 700);
        view.setModel(&model);
        view.show();
    }
    // The fill as the window runs it, up to its first rows shown.
    void fill(const core::ListEntity& entity, const QStringList& filters) {
        model.Load(core::Conn, {entity.table,
                                core::FillStatement(entity, filters, {}, core::Selecting::RowIds),
                                core::FillCondition(entity, filters)});
        if (model.rowCount() > 0) view.setCurrentIndex(model.index(0, 0));
        show();
    }
    void show() {
        QPixmap shown = view.grab();
        benchmark::DoNotOptimize(shown);
    }
    // End, as the user presses it, and the last rows shown.
    void end() {
        press(&view, Qt::Key_End);
        show();
    }
};

const QStringList kBillFilters{};
const QStringList kStudentFilters{"SEMUA", "SEMUA", "SEMUA", "SEMUA", "SEMUA"};

void firstScreen(benchmark::State& state, const core::ListEntity& entity, const QStringList& filters) {
    File();
    ShownList list(entity);
    for (auto _ : state) {
        list.model.Clear();
        list.fill(entity, filters);
    }
    state.counters["rows"] = list.model.rowCount();
    state.counters["rows_read"] = list.model.RowsHeld();
}

void BM_StudentListFirstScreen(benchmark::State& state) {
    firstScreen(state, students::StudentListDesign().entity, kStudentFilters);
}
BENCHMARK(BM_StudentListFirstScreen)->Unit(benchmark::kMillisecond);

void BM_BillListFirstScreen400k(benchmark::State& state) {
    firstScreen(state, billEntity(), kBillFilters);
}
BENCHMARK(BM_BillListFirstScreen400k)->Unit(benchmark::kMillisecond);

void BM_BillListLastScreen400k(benchmark::State& state) {
    File();
    const core::ListEntity entity = billEntity();
    ShownList list(entity);
    for (auto _ : state) {
        list.model.Clear();
        list.fill(entity, kBillFilters);
        list.end();
    }
    state.counters["last_row"] = list.view.currentIndex().row() + 1;
}
BENCHMARK(BM_BillListLastScreen400k)->Unit(benchmark::kMillisecond);

// A search or a fill as the list runs it: the whole result held (the id of every row, so that
// any row is within reach) and its first window of rows read, enough for the first screen. With
// `everyRow`, every row's cells read as well, as scrolling through the whole list reads them.
int fillList(forms::ListModel& model, const core::Statement& rowIds, bool everyRow) {
    model.Load(core::Conn, {QStringLiteral("MasterSiswa"), rowIds, {}});
    model.Row(0);
    if (everyRow) model.FetchAll();
    return model.rowCount();
}

int searchWithList(forms::ListModel& model, const QString& text, bool everyRow = false) {
    return fillList(model,
                    core::SearchStatement(students::StudentListDesign().entity, text, core::Selecting::RowIds),
                    everyRow);
}

// The same joined columns with SQLite's LIKE, every row stepped and its columns read as text.
int searchRaw(sqlite3* raw, const char* pattern) {
    return bench_support::RawRows(raw,
                                  "SELECT * FROM MasterSiswa WHERE IFNULL(Kode,'') || IFNULL(Nama,'') || "
                                  "IFNULL(Kategori,'') LIKE ?",
                                  pattern);
}

// The students of one class.
const QStringList kClassFilter{"SEMUA", "SEMUA", "X-A", "SEMUA", "SEMUA"};
int filterWithList(forms::ListModel& model, bool everyRow = false) {
    return fillList(model,
                    core::FillStatement(students::StudentListDesign().entity, kClassFilter, {},
                                        core::Selecting::RowIds),
                    everyRow);
}

// The same statement with SQLite alone, every row stepped and its columns read as text.
int filterRaw(sqlite3* raw) {
    return bench_support::RawRows(
        raw, "SELECT * FROM MASTERSiswa WHERE Nama <> '' AND Kelas = ? ORDER BY Kode", "X-A");
}

void BM_StudentSearch(benchmark::State& state) {
    File();
    forms::ListModel model(students::StudentListDesign().entity.columns, QStringLiteral("Kode"));
    for (auto _ : state) benchmark::DoNotOptimize(searchWithList(model, QStringLiteral("budi")));
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_StudentSearch)->Unit(benchmark::kMillisecond);

void BM_RawSqliteLike(benchmark::State& state) {
    sqlite3* raw = File().connection.handle()->raw();
    int rows = 0;
    for (auto _ : state) benchmark::DoNotOptimize(rows = searchRaw(raw, "%budi%"));
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RawSqliteLike)->Unit(benchmark::kMillisecond);

void BM_StudentFilter(benchmark::State& state) {
    File();
    forms::ListModel model(students::StudentListDesign().entity.columns, QStringLiteral("Kode"));
    for (auto _ : state) benchmark::DoNotOptimize(filterWithList(model));
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_StudentFilter)->Unit(benchmark::kMillisecond);

void BM_RawSqliteFilter(benchmark::State& state) {
    sqlite3* raw = File().connection.handle()->raw();
    int rows = 0;
    for (auto _ : state) benchmark::DoNotOptimize(rows = filterRaw(raw));
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RawSqliteFilter)->Unit(benchmark::kMillisecond);

// The longest time one statement ran, from its first step until it was finished: as long as
// that, it held its read on the file.
struct LongestRead {
    sqlite3* raw;
    double longestMs = 0;
    int reads = 0;
    explicit LongestRead(sqlite3* connection) : raw(connection) {
        sqlite3_trace_v2(raw, SQLITE_TRACE_PROFILE, &LongestRead::profile, this);
    }
    ~LongestRead() { sqlite3_trace_v2(raw, 0, nullptr, nullptr); }
    static int profile(unsigned, void* context, void*, void* nanoseconds) {
        auto* self = static_cast<LongestRead*>(context);
        self->longestMs = std::max(self->longestMs, double(*static_cast<sqlite3_int64*>(nanoseconds)) / 1e6);
        ++self->reads;
        return 0;
    }
};

void printBillListFigures() {
    File();
    const core::ListEntity entity = billEntity();
    double first = 1e30, last = 1e30, memoryMB = 0;
    for (int run = 0; run < 7; ++run) {
        const size_t before = heapInUse();
        auto list = std::make_unique<ShownList>(entity);
        first = std::min(first, bench_support::BestOf(1, [&] { list->fill(entity, kBillFilters); }));
        if (run == 0) memoryMB = double(heapInUse() - std::min(before, heapInUse())) / 1e6;
        list->model.Clear();
        last = std::min(last, bench_support::BestOf(1, [&] {
                            list->fill(entity, kBillFilters);
                            list->end();
                        }));
    }
    std::printf("bill list %d first screen: %.0f ms (memory %.1f MB)\n", kBills, first, memoryMB);
    std::printf("bill list %d last screen: %.0f ms\n", kBills, last);

    // Filled, then scrolled from the top to the bottom a page at a time, as Page Down does.
    ShownList list(entity);
    LongestRead reads(File().connection.handle()->raw());
    list.fill(entity, kBillFilters);
    const int rows = list.model.rowCount();
    int pages = 0;
    while (list.view.currentIndex().row() < rows - 1) {
        press(&list.view, Qt::Key_PageDown);
        list.show();
        ++pages;
    }
    std::printf("bill list %d longest read: %.0f ms (%d reads, %d pages)\n", kBills,
                reads.longestMs, reads.reads, pages);
}

// What the check made before each read a window makes on its own costs while the file at the
// path is the one open (one stat of the path), beside what a window of rows it comes before
// costs: the student list's rows read a window at a time, far apart, so that each is read anew.
void printOpenFileCheck() {
    File();
    core::DatabasePath = File().path;
    constexpr int kChecks = 200000;
    const double checksMs = bench_support::BestOf(5, [] {
        for (int i = 0; i < kChecks; ++i) core::FollowFileAtPath(core::Conn);
    });
    const core::ListEntity entity = students::StudentListDesign().entity;
    forms::ListModel model(entity.columns, entity.keyColumn);
    constexpr int kWindows = 40;
    double windowsMs = 1e30;
    for (int run = 0; run < 5; ++run) {
        model.Load(core::Conn, {entity.table,
                                core::FillStatement(entity, kStudentFilters, {}, core::Selecting::RowIds),
                                core::FillCondition(entity, kStudentFilters)});
        windowsMs = std::min(windowsMs, bench_support::BestOf(1, [&] {
                                 for (int w = 0; w < kWindows; ++w) model.Row(w * forms::ListModel::kWindow);
                             }));
    }
    std::printf("open-file check: %.2f us a read (a window of %d rows: %.0f us)\n",
                checksMs * 1000.0 / kChecks, forms::ListModel::kWindow, windowsMs * 1000.0 / kWindows);
}

}  // namespace

int main(int argc, char** argv) {
    const bench_support::WindowBenchmarksRun run(argc, argv);

    forms::ListModel model(students::StudentListDesign().entity.columns, QStringLiteral("Kode"));
    sqlite3* raw = File().connection.handle()->raw();
    const double list = bench_support::BestOf(20, [&] { searchWithList(model, QStringLiteral("budi")); });
    const double like = bench_support::BestOf(20, [&] { searchRaw(raw, "%budi%"); });
    const double searchEvery = bench_support::BestOf(10, [&] { searchWithList(model, QStringLiteral("budi"), true); });
    std::printf("search over %d students: list %.2f ms, raw SQLite LIKE %.2f ms, ratio %.2f "
                "(every row's cells read: %.2f ms)\n",
                kStudents, list, like, list / like, searchEvery);
    const double filtered = bench_support::BestOf(20, [&] { filterWithList(model); });
    const double filteredRaw = bench_support::BestOf(20, [&] { filterRaw(raw); });
    const double filterEvery = bench_support::BestOf(10, [&] { filterWithList(model, true); });
    std::printf("filter over %d students: list %.2f ms, raw SQLite %.2f ms, ratio %.2f "
                "(every row's cells read: %.2f ms)\n",
                kStudents, filtered, filteredRaw, filtered / filteredRaw, filterEvery);
    printBillListFigures();
    printOpenFileCheck();
    return 0;
}
