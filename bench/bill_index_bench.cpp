// A student's bills at the payment desk, unpaid first, among 400,000 bills: the desk's two
// statements run on a file with the schema's index on the bills and on a copy of it without that
// index. Each round asks for another student on both files (see bench/figures.h); the medians are
// printed at the end.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/figures.h"
#include "bench/bench_support.h"
#include "platform/db/connection.h"

namespace {

constexpr int kBills = 400000;
constexpr int kStudents = 2000;  // 200 bills each: five school years of monthly and yearly fees

QString studentCode(int s) { return QStringLiteral("26%1").arg(s, 4, 10, QLatin1Char('0')); }

struct Files {
    QTemporaryDir dir;
    QString indexed = dir.filePath(QStringLiteral("dengan-indeks.db"));
    QString plain = dir.filePath(QStringLiteral("tanpa-indeks.db"));

    Files() {
        QString error;
        bench_support::MakeSchemaFile(indexed);
        {
            db::Connection connection =
                db::Connection::FromHandle(db::OpenExistingFile(indexed, &error));
            db::Transaction transaction(connection);
            db::Query insert = connection.Prepare(QStringLiteral(
                "INSERT INTO TrsTagihan (Kode, Tanggal, Nama, Kelas, AkunKode, SiswaKode, "
                "SiswaNama, Jumlah, Kurang, Status, TA, TanggalJT) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            // Bills are raised class by class and month by month, so one student's bills lie
            // scattered through the file, as they do in a real one.
            for (int i = 0; i < kBills; ++i) {
                const int student = i % kStudents;
                const int round = i / kStudents;  // 0..199
                const QDate due = QDate(2022, 7, 10).addMonths(round % 60);
                insert.Rebind({QStringLiteral("SPP%1%2").arg(round, 3, 10, QLatin1Char('0'))
                                   .arg(studentCode(student)),
                               due.addDays(-10), QStringLiteral("SPP bulan %1").arg(round),
                               QStringLiteral("X-%1").arg(student % 60),
                               QStringLiteral("SPP%1").arg(round / 60), studentCode(student),
                               QStringLiteral("Siswa %1").arg(student), QStringLiteral("150000"),
                               QStringLiteral("150000"),
                               round < 180 ? QStringLiteral("Lunas") : QStringLiteral("belum lunas"),
                               QStringLiteral("%1/%2").arg(2022 + round / 60).arg(2023 + round / 60),
                               due});
                insert.Exec();
            }
            transaction.Commit();
        }
        QFile::copy(indexed, plain);
        db::Connection connection = db::Connection::FromHandle(db::OpenExistingFile(plain, &error));
        connection.Execute(QStringLiteral("DROP INDEX TrsTagihan_SiswaKode_Status_Tanggal"));
    }
};

// The desk's two statements for one student, every cell read.
qint64 studentBills(const db::Connection& connection, const QString& student) {
    qint64 cells = 0;
    for (const char* sql :
         {"SELECT * FROM trsTagihan Where SiswaKode = ? And Status <> 'LUNAS' ORDER BY Kode",
          "SELECT * FROM trsTagihan Where SiswaKode = ? And Status = 'LUNAS' ORDER BY Kode"}) {
        db::Query query = connection.Prepare(QString::fromLatin1(sql), {student});
        while (query.Next())
            for (int i = 0; i < query.ColumnCount(); ++i) cells += query.Text(i).size();
    }
    return cells;
}

enum : size_t { kWithIndex, kWithoutIndex };
bench_figures::Rounds rounds({"with the index", "without it (full scan)"});

void BM_StudentBills(benchmark::State& state) {
    Files files;
    QString error;
    const db::Connection connections[] = {
        db::Connection::FromHandle(db::OpenExistingFile(files.indexed, &error)),
        db::Connection::FromHandle(db::OpenExistingFile(files.plain, &error))};
    int student = 0;
    for (auto _ : state) {
        const QString code = studentCode(student);
        student = (student + 97) % kStudents;
        rounds.round([&](size_t which) {
            benchmark::DoNotOptimize(studentBills(connections[which], code));
        });
    }
}

}  // namespace

BENCHMARK(BM_StudentBills)->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char** argv) {
    return bench_figures::RunAndPrint(argc, argv, [] {
        rounds.printTimes("a student's 200 bills, unpaid first, among 400,000 bills");
    });
}
