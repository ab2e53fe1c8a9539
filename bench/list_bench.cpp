// What a list window costs to show: the first screen of the student list over 20,000 students
// and of a list over 400,000 bills, with the heap the rows take; and the student search over
// 20,000 students against SQLite's own LIKE over the same joined columns, run in the same
// program so that the ratio can be printed.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <memory>

#include "bench/bench_support.h"
#include "core/globals.h"
#include "core/list_query.h"
#include "forms/list_model.h"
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

size_t heapInUse() { return mallinfo2().uordblks; }

// The fill as the window runs it, shown in a view of a window's size: the rows of the first
// screen are read and painted, the rest stay in the database.
void firstScreen(benchmark::State& state, const core::ListEntity& entity, const QStringList& filters) {
    File();
    QTreeView view;
    view.resize(1200, 700);
    forms::ListModel model(entity.columns, entity.keyColumn);
    view.setModel(&model);
    size_t heap = 0;
    for (auto _ : state) {
        model.Clear();
        const size_t before = heapInUse();
        model.Load(core::Conn, core::FillStatement(entity, filters));
        QPixmap shown = view.grab();
        benchmark::DoNotOptimize(shown);
        shown = QPixmap();
        // What the list holds once its first screen is shown: the rows read and the open statement.
        heap = heapInUse() - std::min(before, heapInUse());
    }
    state.counters["rows_read"] = model.rowCount();
    state.counters["list_heap_kB"] = double(heap) / 1024.0;
}

void BM_StudentListFirstScreen(benchmark::State& state) {
    firstScreen(state, students::StudentListDesign().entity,
                {"SEMUA", "SEMUA", "SEMUA", "SEMUA", "SEMUA"});
}
BENCHMARK(BM_StudentListFirstScreen)->Unit(benchmark::kMillisecond);

void BM_BillListFirstScreen400k(benchmark::State& state) { firstScreen(state, billEntity(), {}); }
BENCHMARK(BM_BillListFirstScreen400k)->Unit(benchmark::kMillisecond);

// The whole search result read into the list.
int searchWithList(forms::ListModel& model, const QString& text) {
    model.Load(core::Conn, core::SearchStatement(students::StudentListDesign().entity, text));
    model.FetchAll();
    return model.rowCount();
}

// The same joined columns with SQLite's LIKE, every row stepped and its columns read as text.
int searchRaw(sqlite3* raw, const char* pattern) {
    return bench_support::RawRows(raw,
                                  "SELECT * FROM MasterSiswa WHERE IFNULL(Kode,'') || IFNULL(Nama,'') || "
                                  "IFNULL(Kategori,'') LIKE ?",
                                  pattern);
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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    forms::ListModel model(students::StudentListDesign().entity.columns, QStringLiteral("Kode"));
    const double list = bench_support::BestOf(20, [&] { searchWithList(model, QStringLiteral("budi")); });
    const double raw = bench_support::BestOf(20, [&] { searchRaw(File().connection.handle()->raw(), "%budi%"); });
    std::printf("search over %d students: list %.2f ms, raw SQLite LIKE %.2f ms, ratio %.2f\n",
                kStudents, list, raw, list / raw);
    return 0;
}
