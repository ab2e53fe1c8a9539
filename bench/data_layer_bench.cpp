// What the data layer costs over raw SQLite: 100,000 bill rows inserted in one transaction and
// read back, once through db::Connection/db::Query and once through the SQLite C API, in the same
// run so that the two can be compared as a ratio.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/bench_database.h"
#include "core/globals.h"
#include "core/schema.h"
#include "platform/db/connection.h"

namespace {

constexpr int kBills = 100000;

struct Bill {
    QString kode, nama, siswaKode, siswaNama, jumlah, status;
};

Bill billAt(int i) {
    return {QStringLiteral("TG%1").arg(i, 7, 10, QLatin1Char('0')),
            QStringLiteral("SPP Juli 2026 Kelas X-A"),
            QStringLiteral("26%1").arg(i % 2000, 4, 10, QLatin1Char('0')),
            QStringLiteral("Siswa Nomor %1").arg(i % 2000),
            QStringLiteral("250000"),
            i % 3 ? QStringLiteral("belum lunas") : QStringLiteral("Lunas")};
}

// A fresh file with the program's schema for each run.
struct BillFile : SchemaFile {
    BillFile() : SchemaFile(QStringLiteral("bench.db")) {}
};

const char* kInsert =
    "INSERT INTO TrsTagihan (Kode, Tanggal, Waktu, Nama, SiswaKode, SiswaNama, Jumlah, Kurang, "
    "Status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char* kSelect = "SELECT Kode, Nama, SiswaKode, SiswaNama, Jumlah, Status FROM TrsTagihan ORDER BY Kode";

void insertWithLayer(db::Connection& connection) {
    const QDate today(2026, 7, 1);
    const QDateTime now(today, QTime(8, 0));
    db::Transaction transaction(connection);
    db::Query insert = connection.Prepare(QString::fromLatin1(kInsert));
    for (int i = 0; i < kBills; ++i) {
        Bill b = billAt(i);
        insert.Rebind({b.kode, today, now, b.nama, b.siswaKode, b.siswaNama, b.jumlah, b.jumlah,
                       b.status});
        insert.Exec();
    }
    transaction.Commit();
}

void insertRaw(sqlite3* raw) {
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, kInsert, -1, &stmt, nullptr);
    auto bind = [&](int index, const QString& text) {
        QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    for (int i = 0; i < kBills; ++i) {
        Bill b = billAt(i);
        sqlite3_reset(stmt);
        bind(1, b.kode);
        bind(2, QStringLiteral("2026-07-01"));
        bind(3, QStringLiteral("2026-07-01 08:00:00"));
        bind(4, b.nama);
        bind(5, b.siswaKode);
        bind(6, b.siswaNama);
        bind(7, b.jumlah);
        bind(8, b.jumlah);
        bind(9, b.status);
        sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_InsertBills_Layer(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        BillFile file;
        QString error;
        db::Connection connection = db::Connection::FromHandle(db::OpenExistingFile(file.path, &error));
        state.ResumeTiming();
        insertWithLayer(connection);
    }
    state.SetItemsProcessed(state.iterations() * kBills);
}

void BM_InsertBills_Raw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        BillFile file;
        sqlite3* raw = nullptr;
        sqlite3_open_v2(file.path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        state.ResumeTiming();
        insertRaw(raw);
        sqlite3_close_v2(raw);
    }
    state.SetItemsProcessed(state.iterations() * kBills);
}

// One filled file shared by the read benchmarks.
const QString& filledFile() {
    static BillFile file;
    static bool filled = [] {
        QString error;
        db::Connection connection = db::Connection::FromHandle(db::OpenExistingFile(file.path, &error));
        insertWithLayer(connection);
        return true;
    }();
    (void)filled;
    return file.path;
}

void BM_ReadBills_Layer(benchmark::State& state) {
    QString error;
    db::Connection connection = db::Connection::FromHandle(db::OpenExistingFile(filledFile(), &error));
    for (auto _ : state) {
        qint64 characters = 0;
        db::Query query = connection.Prepare(QString::fromLatin1(kSelect));
        while (query.Next()) {
            characters += query.Text("Kode").size() + query.Text("Nama").size() +
                          query.Text("SiswaKode").size() + query.Text("SiswaNama").size() +
                          query.Text("Jumlah").size() + query.Text("Status").size();
        }
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * kBills);
}

void BM_ReadBills_Raw(benchmark::State& state) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(filledFile().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        qint64 characters = 0;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw, kSelect, -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int column = 0; column < 6; ++column) {
                characters += QString::fromUtf8(
                                  reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                  sqlite3_column_bytes(stmt, column))
                                  .size();
            }
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(characters);
    }
    sqlite3_close_v2(raw);
    state.SetItemsProcessed(state.iterations() * kBills);
}

}  // namespace

BENCHMARK(BM_InsertBills_Layer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertBills_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadBills_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBills_Raw)->Unit(benchmark::kMillisecond);
