// The payment desk on a school-sized file: 2,000 students with 200 bills each (400,000 bills, a
// third of them paid). What the cashier waits for: a student looked up with the student's bills
// listed, and a payment of five bills saved. The file is made by the same routine as a new
// database, so it has whatever indexes the schema gives.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>

#include "core/payment.h"
#include "platform/db/connection.h"
#include "tools/newdb/prepare_database.h"

namespace {

constexpr int kStudents = 2000;
constexpr int kBillsEach = 200;

QString studentCode(int s) { return QStringLiteral("2026%1").arg(s, 4, 10, QLatin1Char('0')); }
QString billCode(int s, int b) {
    return QStringLiteral("TG%1-%2").arg(s, 4, 10, QLatin1Char('0')).arg(b, 3, 10, QLatin1Char('0'));
}

struct School {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("sekolah.db"));
    db::Connection connection;

    School() {
        QString error;
        newdb::Options options;
        if (!newdb::PrepareDatabase(path, options, &error)) qFatal("%s", qPrintable(error));
        connection = db::Connection::FromHandle(db::OpenExistingFile(path, &error));
        db::Transaction transaction(connection);
        db::Query student = connection.Prepare(
            QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas, Alamat, Kategori, TA) "
                           "VALUES (?, ?, 'X-A', 'Jl. Melati 1', 'Reguler', '2026/2027')"));
        db::Query bill = connection.Prepare(QStringLiteral(
            "INSERT INTO TrsTagihan (Kode, Tanggal, Waktu, Nama, Kelas, AkunKode, AkunNama, "
            "Kategori, SiswaKode, SiswaNama, Jumlah, Dibayar, Kurang, Status, TA, TanggalJT) "
            "VALUES (?, ?, ?, ?, 'X-A', '4101', 'SPP', 'Perbulan', ?, ?, '150000', '0', '150000', "
            "?, '2026/2027', ?)"));
        for (int s = 0; s < kStudents; ++s) {
            const QString name = QStringLiteral("Siswa Nomor %1").arg(s);
            student.Rebind({studentCode(s), name});
            student.Exec();
            for (int b = 0; b < kBillsEach; ++b) {
                const QDate date = QDate(2026, 7, 1).addMonths(b % 12);
                // The first bills of each student are the ones the save benchmark pays.
                const bool paid = b >= kBillsEach / 2 && b % 3 == 0;
                bill.Rebind({billCode(s, b), date, date.startOfDay(),
                             QStringLiteral("SPP Bulan %1").arg(b), studentCode(s), name,
                             paid ? QStringLiteral("Lunas") : QStringLiteral("belum lunas"),
                             date.addDays(10)});
                bill.Exec();
            }
        }
        transaction.Commit();
    }
};

School& school() {
    static auto instance = std::make_unique<School>();
    return *instance;
}

void StudentLookUpWithBills(benchmark::State& state) {
    db::Connection& connection = school().connection;
    int s = 0;
    for (auto _ : state) {
        const QString code = studentCode((s++ * 7919) % kStudents);
        auto student = core::FindStudent(connection, code);
        auto bills = core::ListStudentBills(connection, code);
        if (!student.record || !bills || bills->unpaid.size() + bills->paid.size() != kBillsEach)
            state.SkipWithError("the student or the bills were not found");
        benchmark::DoNotOptimize(bills);
    }
}
BENCHMARK(StudentLookUpWithBills)->Unit(benchmark::kMillisecond);

void PaymentOfFiveBillsSaved(benchmark::State& state) {
    db::Connection& connection = school().connection;
    static int payment = 0;  // the benchmark runs more than once; each run pays new bills
    for (auto _ : state) {
        const int s = payment % kStudents;
        const int first = (payment / kStudents) * 5;
        ++payment;
        if (first + 5 > kBillsEach / 2) {
            state.SkipWithError("no unpaid bills left to pay");
            break;
        }
        // As the desk shows them: the save stores nothing else.
        core::PaymentRequest request{studentCode(s), QStringLiteral("Siswa Nomor %1").arg(s),
                                     QStringLiteral("2026/2027"), {}, QStringLiteral("750000")};
        for (int b = first; b < first + 5; ++b)
            request.lines.push_back({billCode(s, b), QStringLiteral("SPP Bulan %1").arg(b),
                                     QStringLiteral("150000"), QStringLiteral("4101"),
                                     QStringLiteral("SPP")});
        const core::PaymentResult result = core::SavePayment(connection, request);
        if (!result.saved) state.SkipWithError(qPrintable(result.message));
    }
}
BENCHMARK(PaymentOfFiveBillsSaved)->Unit(benchmark::kMillisecond);

}  // namespace
