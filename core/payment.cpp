#include "core/payment.h"

#include <algorithm>
#include <limits>

#include "core/text_functions.h"
#include "platform/clock/clock.h"

namespace core {
namespace {

// Why a save stopped; each names the bill it stopped at.
constexpr auto kSaveFailed = "Transaksi gagal disimpan, silakan coba lagi";
constexpr auto kBillAlreadyPaid = "Tagihan %1 sudah lunas, transaksi tidak disimpan";
constexpr auto kBillMissing = "Tagihan %1 tidak ditemukan, transaksi tidak disimpan";
constexpr auto kCashExists = "Kas dengan kode %1 sudah ada, transaksi tidak disimpan";
constexpr auto kBillNotSaved = "Tagihan %1 gagal disimpan, transaksi tidak disimpan";

// Only a bill that is still unpaid is marked paid, so a bill paid meanwhile at another desk, or
// twice in one grid, changes no row and stops the save.
constexpr auto kMarkPaid =
    "UPDATE TrsTagihan SET Status = 'Lunas', Dibayar = Jumlah, Kurang = '0', TanggalLunas = ? "
    "WHERE Kode = ? AND (Status IS NULL OR Status <> 'Lunas' COLLATE NOCASE)";
constexpr auto kAddCash =
    "INSERT INTO TrsKas (Tanggal, Waktu, PihakKode, PihakNama, Kode, Nama, KasMasuk, KasKeluar, "
    "Jumlah, AkunKode, AkunNama, Kategori, Keterangan, TA) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, '0', ?, ?, ?, 'Kas Masuk', 'Pembayaran siswa', ?)";

BillRecord billOf(const db::Query& row) {
    return {TrimBlanks(row.Text(QStringLiteral("Kode"))), row.Text(QStringLiteral("Nama")),
            row.Text(QStringLiteral("Jumlah")),           row.Text(QStringLiteral("AkunKode")),
            row.Text(QStringLiteral("AkunNama")),         row.Text(QStringLiteral("Kategori")),
            row.Text(QStringLiteral("Status")),           row.Text(QStringLiteral("SiswaKode")),
            row.Text(QStringLiteral("TanggalJT"))};
}

StudentRecord studentOf(const db::Query& row) {
    return {TrimBlanks(row.Text(QStringLiteral("Kode"))),
            row.Text(QStringLiteral("Nama")),
            row.Text(QStringLiteral("Kelas")),
            row.Text(QStringLiteral("Alamat")),
            row.Text(QStringLiteral("Kategori")),
            row.Text(QStringLiteral("TA"))};
}

std::optional<std::vector<StudentRecord>> studentsOf(db::Query query) {
    std::vector<StudentRecord> students;
    while (query.Next()) students.push_back(studentOf(query));
    if (!query.IsValid() || !query.Error().isEmpty()) return std::nullopt;
    return students;
}

template <class Record, class Read>
Lookup<Record> lookUp(const db::Connection& connection, const char* sql, const QString& code,
                      Read read) {
    db::Query query = connection.Prepare(QString::fromLatin1(sql), {TrimBlanks(code)});
    Lookup<Record> result;
    if (query.Next())
        result.record = read(query);
    else
        result.failed = !query.Error().isEmpty() || !query.IsValid();
    return result;
}

PaymentResult refused(const char* message) {
    return {false, QString::fromLatin1(message), {}};
}

PaymentResult stoppedAt(const QString& bill, const char* message) {
    return {false, QString::fromLatin1(message).arg(bill), bill};
}

}  // namespace

Lookup<StudentRecord> FindStudent(const db::Connection& connection, const QString& code) {
    return lookUp<StudentRecord>(connection, "SELECT * FROM MasterSiswa WHERE Kode = ?", code,
                                 studentOf);
}

Lookup<BillRecord> FindBill(const db::Connection& connection, const QString& code) {
    return lookUp<BillRecord>(connection, "SELECT * FROM TrsTagihan WHERE Kode = ?", code, billOf);
}

std::optional<std::vector<StudentRecord>> ListStudents(const db::Connection& connection) {
    return studentsOf(connection.Prepare(QStringLiteral("SELECT * FROM MasterSiswa")));
}

QString CleanStudentSearch(const QString& text) {
    QString cleaned = text;
    for (QChar c : {u'\'', u'[', u']', u'\\', u';', u',', u'.', u'/'}) cleaned.remove(c);
    return cleaned;
}

std::optional<std::vector<StudentRecord>> SearchStudents(const db::Connection& connection,
                                                         const QString& text) {
    // The cleaning has removed the backslash, so it can escape what LIKE would take as a
    // wildcard: "%" and "_" are searched as they are typed.
    QString pattern = CleanStudentSearch(text);
    pattern.replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return studentsOf(connection.Prepare(
        QStringLiteral("SELECT * FROM MasterSiswa WHERE coalesce(Kode, '') || coalesce(Nama, '') "
                       "|| coalesce(Kelas, '') LIKE ? ESCAPE '\\'"),
        {QLatin1Char('%') + pattern + QLatin1Char('%')}));
}

bool IsPaidStatus(const QString& status) {
    return status.compare(QLatin1String("Lunas"), Qt::CaseInsensitive) == 0;
}

std::optional<StudentBills> ListStudentBills(const db::Connection& connection,
                                             const QString& studentCode) {
    db::Query query = connection.Prepare(
        QStringLiteral("SELECT * FROM TrsTagihan WHERE SiswaKode = ? ORDER BY Kode"),
        {TrimBlanks(studentCode)});
    StudentBills bills;
    while (query.Next()) {
        BillRecord bill = billOf(query);
        (IsPaidStatus(bill.status) ? bills.paid : bills.unpaid).push_back(std::move(bill));
    }
    if (!query.IsValid() || !query.Error().isEmpty()) return std::nullopt;
    return bills;
}

QString GridAmountText(const QString& storedAmount) {
    return NumberText(ReadAmount(storedAmount));
}

PaymentTotals ComputePaymentTotals(const QStringList& gridAmounts, const QString& paidText) {
    // The largest whole amount a Currency holds; a total that would pass it stays there.
    constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / Currency::kScale - 1;
    PaymentTotals totals;
    if (gridAmounts.isEmpty()) return totals;
    for (const QString& amount : gridAmounts) {
        const Currency row = ReadAmount(amount);
        Currency sum;
        if (__builtin_add_overflow(Currency::Whole(totals.total).scaled, row.scaled, &sum.scaled))
            sum = Currency::Whole(row.scaled < 0 ? -kLimit : kLimit);
        totals.total = std::clamp(sum.RoundedWhole(), -kLimit, kLimit);
    }
    totals.totalText = QString::number(totals.total);
    // A paid amount near the limit (a long row of nines, negative or not) must not wrap the
    // change to the other sign: a huge negative payment would then pass as enough.
    const Currency paid = ReadAmount(paidText);
    const Currency total = ReadAmount(totals.totalText);
    Currency change;
    if (__builtin_sub_overflow(paid.scaled, total.scaled, &change.scaled))
        change = Currency::Whole(paid.scaled < 0 ? -kLimit : kLimit);
    totals.changeText = NumberText(change);
    totals.words = Terbilang(totals.total);
    return totals;
}

PaymentResult SavePayment(db::Connection& connection, const PaymentRequest& request) {
    if (TrimBlanks(request.studentName).isEmpty()) return refused(kNeedStudent);
    if (request.lines.empty()) return refused(kNeedBills);
    if (TrimBlanks(request.paidText).isEmpty()) return refused(kNeedPayment);
    if (ReadAmount(request.changeText).scaled < 0) return refused(kPaymentTooLow);

    const QDateTime now = platform::Now();
    // Waits for another desk's save (the connection's busy timeout) before anything is written.
    db::Transaction transaction(connection);
    if (!transaction.IsActive()) return refused(kSaveFailed);
    db::Query markPaid = connection.Prepare(QString::fromLatin1(kMarkPaid));
    db::Query addCash = connection.Prepare(QString::fromLatin1(kAddCash));
    for (const PaymentLine& line : request.lines) {
        const QString code = TrimBlanks(line.kode);
        if (!markPaid.Rebind({now, code}) || !markPaid.Exec())
            return stoppedAt(code, kBillNotSaved);
        if (connection.ChangedRows() != 1) {
            const Lookup<BillRecord> bill = FindBill(connection, code);
            return stoppedAt(code, bill.record ? kBillAlreadyPaid : kBillMissing);
        }
        if (!addCash.Rebind({now.date(), now, request.studentCode, request.studentName, code,
                             line.nama, line.jumlah, line.jumlah, line.akunKode, line.akunNama,
                             request.schoolYear}) ||
            !addCash.Exec()) {
            const bool taken =
                connection
                    .Scalar(QStringLiteral("SELECT count(*) FROM TrsKas WHERE Kode = ?"), {code})
                    .toInt() > 0;
            return stoppedAt(code, taken ? kCashExists : kBillNotSaved);
        }
    }
    if (!transaction.Commit()) return refused(kSaveFailed);
    return {true, QString::fromLatin1(kPaymentSaved), {}};
}

}  // namespace core
