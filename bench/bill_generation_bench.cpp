// Raising the bills of a school year: 2,000 students in 60 classes, three monthly fee accounts per
// class, so the first run of the year raises 72,000 bills. The first run is measured against a
// raw SQLite insert of the very same rows in the same iteration: the counter "ratio" is the
// generation's wall time over the raw insert's, "ratio_cpu" the same in processor time. The
// second run, which finds every bill and raises nothing, is measured alone.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <array>
#include <chrono>
#include <ctime>
#include <vector>

#include "core/bill_generation.h"
#include "platform/clock/clock.h"
#include "platform/db/connection.h"
#include "tools/newdb/prepare_database.h"

namespace {

constexpr int kStudents = 2000;
constexpr int kClasses = 60;
constexpr int kFeesPerClass = 3;
constexpr qint64 kBills = qint64(kStudents) * kFeesPerClass * 12;
const QString kTa = QStringLiteral("2026/2027");

constexpr int kColumns = 16;
const char* kBillColumns =
    "Kode, Tanggal, Waktu, Nama, Kelas, AkunKode, AkunNama, Kategori, SiswaKode, SiswaNama, "
    "Jumlah, Dibayar, Kurang, Status, TA, TanggalJT";

// Wall time, and the processor time of this thread, which a machine busy with other work
// disturbs less.
struct Stopwatch {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = cpuSeconds();

    static double cpuSeconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }
    double wallSeconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    double cpuSecondsSince() const { return cpuSeconds() - cpu; }
};

// A fresh file with the program's schema, its classes' students and fee accounts, and no bills.
struct SchoolFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("sekolah.db"));

    SchoolFile() {
        QString error;
        newdb::Options options;
        options.withUser = false;
        newdb::PrepareDatabase(path, options, &error);

        db::Connection connection = open();
        db::Transaction transaction(connection);
        db::Query student = connection.Prepare(
            QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas, TA) VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < kStudents; ++i) {
            student.Rebind({QStringLiteral("26%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                            QStringLiteral("SISWA NOMOR %1").arg(i + 1), classOf(i % kClasses),
                            kTa});
            student.Exec();
        }
        db::Query fee = connection.Prepare(QStringLiteral(
            "INSERT INTO MasterAkunTagihan (Kode, Nama, Kelas, AkunKode, AkunNama, Jumlah, "
            "Kategori, TA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const char* const accounts[kFeesPerClass][2] = {
            {"4101", "SPP"}, {"4103", "Seragam"}, {"4104", "Kegiatan Siswa"}};
        for (int c = 0; c < kClasses; ++c) {
            for (const auto& account : accounts) {
                const QString code = QString::fromLatin1(account[0]);
                fee.Rebind({code + classOf(c), QString::fromLatin1(account[1]), classOf(c), code,
                            QString::fromLatin1(account[1]), QStringLiteral("250000"),
                            QStringLiteral("Perbulan"), kTa});
                fee.Exec();
            }
        }
        transaction.Commit();
    }

    static QString classOf(int index) {
        return QStringLiteral("K%1").arg(index + 1, 2, 10, QLatin1Char('0'));
    }

    db::Connection open() const {
        QString error;
        return db::Connection::FromHandle(db::OpenExistingFile(path, &error));
    }
};

core::BillGenerationResult generate(const SchoolFile& file) {
    core::BillGeneration generation(file.open());
    return generation.TautkanTagihan();
}

// The rows a first run stores, as UTF-8, read once from a file the generation filled.
using Row = std::array<QByteArray, kColumns>;
const std::vector<Row>& generatedRows() {
    static const std::vector<Row> rows = [] {
        SchoolFile file;
        generate(file);
        std::vector<Row> result;
        db::Query query =
            file.open().Prepare(QStringLiteral("SELECT %1 FROM TrsTagihan ORDER BY rowid")
                                    .arg(QString::fromLatin1(kBillColumns)));
        while (query.Next()) {
            Row row;
            for (int i = 0; i < kColumns; ++i) row[i] = query.Text(i).toUtf8();
            result.push_back(std::move(row));
        }
        return result;
    }();
    return rows;
}

// The same rows straight through the SQLite C API: one prepared insert, one transaction.
void insertRaw(const QString& path, const std::vector<Row>& rows) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray sql =
        QStringLiteral("INSERT INTO TrsTagihan (%1) VALUES (?%2)")
            .arg(QString::fromLatin1(kBillColumns), QStringLiteral(", ?").repeated(kColumns - 1))
            .toUtf8();
    sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, sql.constData(), -1, &stmt, nullptr);
    for (const Row& row : rows) {
        sqlite3_reset(stmt);
        for (int i = 0; i < kColumns; ++i)
            sqlite3_bind_text(stmt, i + 1, row[i].constData(), int(row[i].size()), SQLITE_STATIC);
        sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(raw);
}

void BM_FirstRunAgainstRawInsert(benchmark::State& state) {
    platform::SetFixedNow(QDateTime(QDate(2026, 7, 1), QTime(8, 0)));
    const std::vector<Row>& rows = generatedRows();
    if (qint64(rows.size()) != kBills) {
        state.SkipWithError("the reference run did not raise every bill");
        return;
    }
    double generationSeconds = 0, rawSeconds = 0, generationCpu = 0, rawCpu = 0;
    bool rawFirst = true;
    for (auto _ : state) {
        SchoolFile forGeneration;
        SchoolFile forRaw;
        auto timeRaw = [&] {
            Stopwatch raw;
            insertRaw(forRaw.path, rows);
            rawSeconds += raw.wallSeconds();
            rawCpu += raw.cpuSecondsSince();
        };
        // Whichever runs second finds the processor's caches warmer: the two take turns.
        if (rawFirst) timeRaw();
        Stopwatch generation;
        const core::BillGenerationResult result = generate(forGeneration);
        const double seconds = generation.wallSeconds();
        generationCpu += generation.cpuSecondsSince();
        if (!rawFirst) timeRaw();
        rawFirst = !rawFirst;
        if (result.added != kBills) {
            state.SkipWithError("the first run did not raise every bill");
            return;
        }
        state.SetIterationTime(seconds);
        generationSeconds += seconds;
    }
    state.counters["bills"] = double(kBills);
    state.counters["raw_insert_ms"] = 1000 * rawSeconds / double(state.iterations());
    state.counters["ratio"] = generationSeconds / rawSeconds;  // the aim: 2 at most
    state.counters["ratio_cpu"] = generationCpu / rawCpu;
    platform::SetFixedNow(std::nullopt);
}

void BM_SecondRunRaisesNothing(benchmark::State& state) {
    static SchoolFile file;
    static const qint64 firstAdded = generate(file).added;
    if (firstAdded != kBills) {
        state.SkipWithError("the first run did not raise every bill");
        return;
    }
    for (auto _ : state) {
        const core::BillGenerationResult result = generate(file);
        if (result.added != 0 || result.present != kBills) {
            state.SkipWithError("the second run changed the bills");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBills);  // the aim: the run under 1 s
}

}  // namespace

BENCHMARK(BM_FirstRunAgainstRawInsert)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(6);
BENCHMARK(BM_SecondRunRaisesNothing)->Unit(benchmark::kMillisecond)->Iterations(5);
