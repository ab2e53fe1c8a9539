#include "core/payment.h"

#include <tuple>

#include "core/code_rule.h"
#include "core/money.h"
#include "core/text_functions.h"
#include "core/write_failure.h"
#include "platform/clock/clock.h"

namespace core {
namespace {

// Why a save stopped; each names the bill it stopped at.
constexpr auto kBillAlreadyPaid = "Tagihan %1 sudah lunas, transaksi tidak disimpan";
constexpr auto kBillMissing = "Tagihan %1 tidak ditemukan, transaksi tidak disimpan";
constexpr auto kCashExists = "Kas dengan kode %1 sudah ada, transaksi tidak disimpan";
// A statement about this bill the database refused though it could write (a constraint).
constexpr auto kBillNotSaved = "Tagihan %1 gagal disimpan, transaksi tidak disimpan";
constexpr auto kBillOfAnotherStudent =
    "Tagihan %1 bukan tagihan siswa %2, transaksi tidak disimpan";
constexpr auto kBillAmountUnreadable =
    "Jumlah tagihan %1 tertulis \"%2\", perbaiki di DAFTAR TAGIHAN; transaksi tidak disimpan";
constexpr auto kBillAmountChanged =
    "Jumlah tagihan %1 sudah berubah menjadi %2, tekan BARU lalu masukkan lagi tagihannya; "
    "transaksi tidak disimpan";
// What the cash row takes by name, found otherwise in the file than the desk shows it.
constexpr auto kBillNameChanged =
    "Nama tagihan %1 sudah berubah menjadi \"%2\", tekan BARU lalu masukkan lagi tagihannya; "
    "transaksi tidak disimpan";
constexpr auto kBillAccountCodeChanged =
    "Kode akun tagihan %1 sudah berubah menjadi \"%2\", tekan BARU lalu masukkan lagi tagihannya; "
    "transaksi tidak disimpan";
constexpr auto kBillAccountNameChanged =
    "Nama akun tagihan %1 sudah berubah menjadi \"%2\", tekan BARU lalu masukkan lagi tagihannya; "
    "transaksi tidak disimpan";
// Why a save stopped at the student, whichever bill it was at.
constexpr auto kStudentMissing = "Siswa %1 tidak ditemukan, transaksi tidak disimpan";
constexpr auto kStudentNameChanged =
    "Nama siswa %1 sudah berubah menjadi \"%2\", tekan BARU lalu masukkan lagi siswa dan "
    "tagihannya; transaksi tidak disimpan";
constexpr auto kStudentYearChanged =
    "Tahun ajaran siswa %1 sudah berubah menjadi \"%2\", tekan BARU lalu masukkan lagi siswa dan "
    "tagihannya; transaksi tidak disimpan";

// The bill has been read inside the same transaction and found unpaid; the condition keeps the
// statement from marking a paid bill whatever led here.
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

// Why a statement failed, in the user's words with the database's after them.
QString failureOf(const db::Query& query) {
    return DatabaseFailureReason(query.ErrorCode(), query.Error());
}

template <class Record, class Read>
Lookup<Record> lookUp(const db::Connection& connection, const char* sql, const QString& code,
                      Read read) {
    db::Query query = connection.Prepare(QString::fromLatin1(sql), {TrimBlanks(code)});
    Lookup<Record> result;
    if (query.Next()) {
        result.record = read(query);
    } else if (!query.Error().isEmpty() || !query.IsValid()) {
        result.failed = true;
        result.failure = failureOf(query);
        result.busy = db::IsBusyError(query.ErrorCode());
    }
    return result;
}

PaymentResult incomplete(const char* message) {
    return {false, true, QString::fromLatin1(message), {}};
}

PaymentResult refused(const QString& message) {
    return {false, false, message, {}};
}

PaymentResult stoppedAt(const QString& bill, const QString& message) {
    return {false, false, message, bill};
}

PaymentResult stoppedAt(const QString& bill, const char* message) {
    return stoppedAt(bill, QString::fromLatin1(message).arg(bill));
}

// The database itself failed (full, held by another desk, read-only, replaced, damaged): no bill
// is to blame, and the cause is told.
PaymentResult databaseFailed(const QString& cause) {
    return refused(PaymentFailedMessage(cause));
}
PaymentResult databaseFailed(const db::Connection& connection) {
    return databaseFailed(WriteFailure::Of(connection).reason);
}

// A write about one bill that failed: a constraint refused this bill's row, anything else is the
// database's own failure.
PaymentResult writeFailed(const QString& bill, const db::Query& write) {
    if (db::IsConstraintError(write.ErrorCode())) return stoppedAt(bill, kBillNotSaved);
    return databaseFailed(failureOf(write));
}

}  // namespace

Lookup<StudentRecord> FindStudent(const db::Connection& connection, const QString& code) {
    return lookUp<StudentRecord>(connection, "SELECT * FROM MasterSiswa WHERE Kode = ?", code,
                                 studentOf);
}

Lookup<BillRecord> FindBill(const db::Connection& connection, const QString& code) {
    return lookUp<BillRecord>(connection, "SELECT * FROM TrsTagihan WHERE Kode = ?", code, billOf);
}

namespace {

// What a student of the picker's search meets.
Statement studentSearchCondition(const QString& text) {
    // The cleaning has removed the backslash, so it can escape what LIKE would take as a
    // wildcard: "%" and "_" are searched as they are typed.
    QString pattern = CleanStudentSearch(text);
    pattern.replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return {QStringLiteral("coalesce(Kode, '') || coalesce(Nama, '') || coalesce(Kelas, '') "
                           "LIKE ? ESCAPE '\\'"),
            {QLatin1Char('%') + pattern + QLatin1Char('%')}};
}

// The picker's students in the order the database keeps them: by their ids, which a walk of the
// table follows.
const QString kStudentIdsInTableOrder = QStringLiteral("SELECT rowid, Kode FROM MasterSiswa");

}  // namespace

ListFill StudentPickerFill() {
    return {QStringLiteral("MasterSiswa"), {kStudentIdsInTableOrder + QStringLiteral(" ORDER BY rowid"), {}}, {}};
}

ListFill StudentPickerSearch(const QString& text) {
    const Statement condition = studentSearchCondition(text);
    return {QStringLiteral("MasterSiswa"),
            {kStudentIdsInTableOrder + QStringLiteral(" WHERE ") + condition.sql +
                 QStringLiteral(" ORDER BY rowid"),
             condition.params},
            condition};
}

QString CleanStudentSearch(const QString& text) {
    QString cleaned = text;
    for (QChar c : {u'\'', u'[', u']', u'\\', u';', u',', u'.', u'/'}) cleaned.remove(c);
    return cleaned;
}

bool IsPaidStatus(const QString& status) {
    return status.compare(QLatin1String("Lunas"), Qt::CaseInsensitive) == 0;
}

std::optional<StudentBills> ListStudentBills(const db::Connection& connection,
                                             const QString& studentCode, QString* failure,
                                             bool* busy) {
    db::Query query = connection.Prepare(
        QStringLiteral("SELECT * FROM TrsTagihan WHERE SiswaKode = ? ORDER BY Kode"),
        {TrimBlanks(studentCode)});
    StudentBills bills;
    while (query.Next()) {
        BillRecord bill = billOf(query);
        (IsPaidStatus(bill.status) ? bills.paid : bills.unpaid).push_back(std::move(bill));
    }
    if (!query.IsValid() || !query.Error().isEmpty()) {
        if (failure) *failure = failureOf(query);
        if (busy) *busy = db::IsBusyError(query.ErrorCode());
        return std::nullopt;
    }
    if (busy) *busy = false;
    return bills;
}

PaymentTotals ComputePaymentTotals(const QStringList& gridAmounts, const QString& paidText) {
    PaymentTotals totals;
    if (gridAmounts.isEmpty()) return totals;
    // Every grid amount has at most kMoneyMaxDigits digits, so no grid a desk can hold comes
    // near the 64-bit limit; the check only keeps a wrong grid from wrapping.
    qint64 total = 0;
    for (const QString& amount : gridAmounts) {
        const MoneyReading row = ReadMoney(amount);
        if (!row.Ok() || __builtin_add_overflow(total, row.Value(), &total)) return {};
    }
    totals.total = total;
    totals.totalText = QString::number(total);
    totals.words = Terbilang(total);
    const MoneyReading paid = ReadMoney(paidText);
    if (paid.Ok())
        totals.changeText = QString::number(paid.Value() - total);
    else if (paid.fault == MoneyFault::Empty)
        totals.changeText = QString::number(-total);
    return totals;
}

QString PaymentFailedMessage(const QString& cause) {
    const QString message = QString::fromLatin1(kSaveFailed);
    if (cause.isEmpty()) return message;
    const qsizetype secondLine = message.indexOf(QLatin1String("\r\n")) + 2;
    return message.left(secondLine) + QStringLiteral("    Sebab: %1   \r\n").arg(cause) +
           message.mid(secondLine);
}

bool SameStudent(const QString& billStudentCode, const QString& studentCode) {
    return SameCode(TrimBlanks(billStudentCode), TrimBlanks(studentCode));
}

PaymentResult SavePayment(db::Connection& connection, const PaymentRequest& request) {
    if (TrimBlanks(request.studentName).isEmpty()) return incomplete(kNeedStudent);
    if (request.lines.empty()) return incomplete(kNeedBills);
    if (TrimBlanks(request.paidText).isEmpty()) return incomplete(kNeedPayment);
    const MoneyReading paid = ReadMoney(request.paidText);
    if (!paid.Ok()) return refused(MoneyRefusedMessage(QStringLiteral("Bayar"), paid.fault));
    // Short of the grid's total, as the save counts it from the grid itself rather than from the
    // change the desk showed for it.
    QStringList amounts;
    for (const PaymentLine& line : request.lines) amounts << line.jumlah;
    if (ComputePaymentTotals(amounts, request.paidText).total > paid.Value())
        return incomplete(kPaymentTooLow);

    const QDateTime now = platform::Now();
    // Waits for another desk's save (the connection's busy timeout) before anything is written.
    db::Transaction transaction(connection);
    if (!transaction.IsActive()) return databaseFailed(connection);
    db::Query markPaid = connection.Prepare(QString::fromLatin1(kMarkPaid));
    db::Query addCash = connection.Prepare(QString::fromLatin1(kAddCash));
    // The cash rows name the student as the file holds it: read inside the transaction too, as
    // the bills are, so that no name the desk read from another file (a backup put back since)
    // or before another desk changed it is stored.
    const QString studentCode = TrimBlanks(request.studentCode);
    const Lookup<StudentRecord> student = FindStudent(connection, studentCode);
    if (student.failed) return databaseFailed(student.failure);
    for (const PaymentLine& line : request.lines) {
        const QString code = TrimBlanks(line.kode);
        // Read again inside the transaction: what the desk showed may have changed since.
        const Lookup<BillRecord> found = FindBill(connection, code);
        if (found.failed) return databaseFailed(found.failure);
        if (!found.record) return stoppedAt(code, kBillMissing);
        const BillRecord& bill = *found.record;
        if (IsPaidStatus(bill.status)) return stoppedAt(code, kBillAlreadyPaid);
        if (!SameStudent(bill.siswaKode, request.studentCode))
            return stoppedAt(code, QString::fromLatin1(kBillOfAnotherStudent)
                                       .arg(code, TrimBlanks(request.studentCode)));
        if (!student.record) return refused(QString::fromLatin1(kStudentMissing).arg(studentCode));
        if (student.record->nama != request.studentName)
            return refused(QString::fromLatin1(kStudentNameChanged).arg(studentCode, student.record->nama));
        if (student.record->ta != request.schoolYear)
            return refused(QString::fromLatin1(kStudentYearChanged).arg(studentCode, student.record->ta));
        const MoneyReading stored = ReadMoney(bill.jumlah);
        if (!stored.Ok())
            return stoppedAt(code,
                             QString::fromLatin1(kBillAmountUnreadable).arg(code, bill.jumlah));
        // The bill is marked paid with its stored amount and the cash row takes the grid's: an
        // amount another desk changed since the bill entered the grid would make the two differ.
        if (stored.digits != ReadMoney(line.jumlah).digits)
            return stoppedAt(code, QString::fromLatin1(kBillAmountChanged).arg(code, stored.digits));
        // The names the cash row takes from the bill, likewise.
        for (const auto& [shown, held, changed] :
             {std::tuple{&line.nama, &bill.nama, kBillNameChanged},
              std::tuple{&line.akunKode, &bill.akunKode, kBillAccountCodeChanged},
              std::tuple{&line.akunNama, &bill.akunNama, kBillAccountNameChanged}})
            if (*shown != *held) return stoppedAt(code, QString::fromLatin1(changed).arg(code, *held));
        if (!markPaid.Rebind({now, code}) || !markPaid.Exec()) return writeFailed(code, markPaid);
        if (connection.ChangedRows() != 1) return stoppedAt(code, kBillNotSaved);
        // Every value as the file holds it (the code as typed, which names the student).
        if (!addCash.Rebind({now.date(), now, request.studentCode, student.record->nama, code,
                             bill.nama, stored.digits, stored.digits, bill.akunKode, bill.akunNama,
                             student.record->ta}) ||
            !addCash.Exec()) {
            if (db::IsKeyTakenError(addCash.ErrorCode()) &&
                connection
                        .Scalar(QStringLiteral("SELECT count(*) FROM TrsKas WHERE Kode = ?"),
                                {code})
                        .toInt() > 0)
                return stoppedAt(code, kCashExists);
            return writeFailed(code, addCash);
        }
    }
    if (!transaction.Commit()) return databaseFailed(connection);
    return {true, false, QString::fromLatin1(kPaymentSaved), {}};
}

}  // namespace core
