// What the data layer costs over raw SQLite: 100,000 bill rows inserted in one transaction and
// read back, once through db::Connection/db::Query and once through the SQLite C API. Each round
// runs both back to back on the same file (see bench/figures.h); the ratios are printed at the
// end. Raw SQLite opens the file as the layer does (without the connection mutex), so the ratios
// show the layer's own cost.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "bench/figures.h"
#include "bench/bench_support.h"
#include "platform/db/connection.h"

namespace {

// Rows written in each insert round and read back in each read round; the items-processed counts
// are multiples of it.
constexpr int kBills = 100000;
// There is no SQLITE_OPEN_CREATE flag, so opening fails unless BillFile has already made the file
// with its schema.
constexpr int kRawFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;

struct Bill {
    QString kode, nama, siswaKode, siswaNama, jumlah, status;
};

// Builds row i the same way every time. For example, i = 42 gives Kode "TG0000042", SiswaKode
// "260042" and status "Lunas" (42 % 3 == 0), while i = 43 gives "belum lunas". Kode is unique per
// row; student codes repeat every 2000 rows.
Bill billAt(int i) {
    return {QStringLiteral("TG%1").arg(i, 7, 10, QLatin1Char('0')),
            QStringLiteral("SPP Juli 2026 Kelas X-A"),
            QStringLiteral("26%1").arg(i % 2000, 4, 10, QLatin1Char('0')),
            QStringLiteral("Siswa Nomor %1").arg(i % 2000),
            QStringLiteral("250000"),
            i % 3 ? QStringLiteral("belum lunas") : QStringLiteral("Lunas")};
}

// A fresh file with the program's schema.
struct BillFile {
    QTemporaryDir dir;
    // Members are initialised in declaration order, so dir exists before its path is asked for.
    // The file is removed together with the directory.
    QString path = dir.filePath(QStringLiteral("bench.db"));
    BillFile() { bench_support::MakeSchemaFile(path); }
};

const char* kInsert =
    "INSERT INTO TrsTagihan (Kode, Tanggal, Waktu, Nama, SiswaKode, SiswaNama, Jumlah, Kurang, "
    "Status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char* kSelect =
    "SELECT Kode, Nama, SiswaKode, SiswaNama, Jumlah, Status FROM TrsTagihan ORDER BY Kode";

// The statement is prepared once and rebound for each row inside a single transaction, matching
// insertRaw step for step.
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
    // Wraps all 100,000 steps in one transaction, as insertWithLayer does, so both sides pay for
    // only one commit.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, kInsert, -1, &stmt, nullptr);
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the bind call. This is needed because
    // utf8 is destroyed when the lambda returns.
    auto bind = [&](int index, const QString& text) {
        QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    for (int i = 0; i < kBills; ++i) {
        Bill b = billAt(i);
        // A stepped statement must be reset before it can run again. Resetting the freshly
        // prepared statement on the first pass does nothing.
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

// As the program's code reads: cells by column name.
qint64 readByName(const db::Connection& connection) {
    qint64 characters = 0;
    db::Query query = connection.Prepare(QString::fromLatin1(kSelect));
    // Every cell is looked up by column name on every row, which is six name lookups per row.
    // Summing the lengths keeps the reads from being optimised away.
    while (query.Next()) {
        characters += query.Text("Kode").size() + query.Text("Nama").size() +
                      query.Text("SiswaKode").size() + query.Text("SiswaNama").size() +
                      query.Text("Jumlah").size() + query.Text("Status").size();
    }
    return characters;
}

// The fastest road the header documents: indexes resolved once, cells read by index.
qint64 readByIndex(const db::Connection& connection) {
    qint64 characters = 0;
    db::Query query = connection.Prepare(QString::fromLatin1(kSelect));
    int columns[6];
    int n = 0;
    // Resolves the column indexes once, before the loop; the six names fill exactly the six slots.
    for (const char* name : {"Kode", "Nama", "SiswaKode", "SiswaNama", "Jumlah", "Status"})
        columns[n++] = query.ColumnIndex(name);
    while (query.Next())
        for (int column : columns) characters += query.Text(column).size();
    return characters;
}

qint64 readRaw(sqlite3* raw) {
    qint64 characters = 0;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, kSelect, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // Columns 0 to 5 are the six columns of kSelect. sqlite3_column_bytes is called after
        // sqlite3_column_text, so it gives the byte length of that UTF-8 text.
        for (int column = 0; column < 6; ++column) {
            characters += QString::fromUtf8(
                              reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                              sqlite3_column_bytes(stmt, column))
                              .size();
        }
    }
    sqlite3_finalize(stmt);
    return characters;
}

// These values index into insertRounds, so their order must match {"layer", "raw"}.
enum Insert : size_t { kInsertLayer, kInsertRaw };
bench_figures::Rounds insertRounds({"layer", "raw"});

void BM_InsertBills(benchmark::State& state) {
    std::unique_ptr<BillFile> file;
    for (auto _ : state) {
        // One round per iteration: the prepare step, which is untimed by Rounds, replaces the file
        // before each alternative, so every insert starts from an empty table. The benchmark's own
        // time does include that setup.
        insertRounds.round(
            [&](size_t which) {
                if (which == kInsertLayer) {
                    QString error;
                    db::Connection connection =
                        db::Connection::FromHandle(db::OpenExistingFile(file->path, &error));
                    insertWithLayer(connection);
                } else {
                    sqlite3* raw = nullptr;
                    sqlite3_open_v2(file->path.toUtf8().constData(), &raw, kRawFlags, nullptr);
                    insertRaw(raw);
                    sqlite3_close_v2(raw);
                }
            },
            [&](size_t) {
                // The old temporary directory is deleted before a new one is made, so only one
                // file exists at a time.
                file.reset();
                file = std::make_unique<BillFile>();
            });
    }
    // Each iteration inserts kBills rows twice, once per alternative.
    state.SetItemsProcessed(state.iterations() * kBills * 2);
}

enum Read : size_t { kReadByName, kReadByIndex, kReadRaw };
bench_figures::Rounds readRounds({"layer by name", "layer by index", "raw"});

void BM_ReadBills(benchmark::State& state) {
    // The file is filled once, and both connections stay open on it for every round.
    BillFile file;
    QString error;
    db::Connection connection = db::Connection::FromHandle(db::OpenExistingFile(file.path, &error));
    insertWithLayer(connection);
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.path.toUtf8().constData(), &raw, kRawFlags, nullptr);
    for (auto _ : state) {
        readRounds.round([&](size_t which) {
            // Each of the three reads walks the same rows and the same six columns.
            qint64 characters = which == kReadByName    ? readByName(connection)
                                : which == kReadByIndex ? readByIndex(connection)
                                                        : readRaw(raw);
            benchmark::DoNotOptimize(characters);
        });
    }
    sqlite3_close_v2(raw);
    // Each iteration performs three full reads.
    state.SetItemsProcessed(state.iterations() * kBills * 3);
}

}  // namespace

// The fixed iteration counts make 8 insert rounds and 30 read rounds; the medians are taken over
// these rounds.
BENCHMARK(BM_InsertBills)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_ReadBills)->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv) {
    // The figures are printed after the benchmark table. A Rounds object whose benchmark was
    // filtered out prints nothing.
    return bench_figures::RunAndPrint(argc, argv, [] {
        // If the median ratio exceeds the limit, the line is marked "OVER THE LIMIT", but the exit
        // code does not change.
        readRounds.printRatio("read 100,000 bills by column name / raw", kReadByName, kReadRaw, 1.2);
        readRounds.printRatio("read 100,000 bills by column index / raw", kReadByIndex, kReadRaw,
                              1.2);
        insertRounds.printRatio("insert 100,000 bills / raw", kInsertLayer, kInsertRaw, 1.5);
    });
}
