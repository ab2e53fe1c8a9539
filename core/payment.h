#pragma once
// The payment desk's work on the database and its sums: looking up a student and a bill, the
// student's bills, the totals of a payment, and saving a payment (each bill marked paid and given
// its one cash entry, all or nothing).

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/list_reader.h"
#include "core/numbers.h"
#include "platform/db/connection.h"

namespace core {

// The result of looking one record up: not found, found, or the database could not be read, which
// is no answer about the record and must not be shown as "not found".
template <class Record>
struct Lookup {
    bool failed = false;
    std::optional<Record> record;
    QString failure;  // when failed: why, in the user's words (DatabaseFailureReason)
    bool busy = false;  // when failed: only because another program held the file
};

struct StudentRecord {
    QString kode, nama, kelas, alamat, kategori, ta;
};

struct BillRecord {
    QString kode, nama, jumlah, akunKode, akunNama, kategori, status, siswaKode;
    QString tanggalJT;  // the due date as stored
};

// The student whose code is the given code with outer blanks removed; letter case is ignored.
// Codes read back are trimmed the same way.
Lookup<StudentRecord> FindStudent(const db::Connection& connection, const QString& code);
// The bill whose code is the given code with outer blanks removed, paid or not, of any student.
Lookup<BillRecord> FindBill(const db::Connection& connection, const QString& code);

// The student picker's lists as it reads them (core::ListReader): every student, or those whose
// code, name and class written one after the other hold the search text (letter case ignored);
// the ids and codes in the order the database keeps the students, and for the search the
// condition a student meets.
ListFill StudentPickerFill();
ListFill StudentPickerSearch(const QString& text);
// The search text without the characters a search leaves out: ' [ ] \ ; , . /
QString CleanStudentSearch(const QString& text);

// Whether a bill's status says it is paid: "Lunas" in any letter case.
bool IsPaidStatus(const QString& status);

// A student's bills in two blocks, each ordered by code: first those not paid (any status but
// "Lunas", and a bill without a status), then the paid ones. The student code is trimmed. None
// when the bills cannot be read; `failure`, when given, then says why in the user's words, and
// `busy`, when given, whether only because another program held the file.
struct StudentBills {
    std::vector<BillRecord> unpaid;
    std::vector<BillRecord> paid;
};
std::optional<StudentBills> ListStudentBills(const db::Connection& connection,
                                             const QString& studentCode,
                                             QString* failure = nullptr,
                                             bool* busy = nullptr);

// The sums the desk shows for its grid and the amount paid. With no grid row every text is empty.
struct PaymentTotals {
    qint64 total = 0;
    QString totalText;   // plain digits
    QString changeText;  // the amount paid less the total, as plain digits ("-175" when short)
    QString words;       // the total in Indonesian words
};
// The grid holds each bill's amount as the money rule reads it (plain digits), so the total and
// the change are exact. The change is the total taken from nothing when "Bayar" is empty, and
// empty when "Bayar" is no amount by the money rule; a grid amount that is no amount (the grid
// takes none) leaves every text empty.
PaymentTotals ComputePaymentTotals(const QStringList& gridAmounts, const QString& paidText);

// Whether a bill's student code names the given student: both trimmed, then compared as the
// database compares codes (core::SameCode: the letter case of A to Z ignored, no other).
bool SameStudent(const QString& billStudentCode, const QString& studentCode);

// One row of the payment grid, as the desk holds it.
struct PaymentLine {
    QString kode, nama, jumlah, akunKode, akunNama;
};

// What the desk shows when "SIMPAN" is pressed.
struct PaymentRequest {
    QString studentCode;  // as typed; the cash entries keep it with its blanks
    QString studentName;
    QString schoolYear;
    std::vector<PaymentLine> lines;
    QString paidText;
};

struct PaymentResult {
    bool saved = false;
    // The desk's input is not complete yet (one of its four checks): nothing was tried, and the
    // status line says what is missing. Any other refusal is a save that did not happen, which
    // the cashier must see.
    bool inputIncomplete = false;
    QString message;
    // The bill the save stopped at, when it stopped at one: gone, paid, moved or changed
    // meanwhile. Empty when it stopped at the student (gone or changed meanwhile), or when the
    // database itself failed (full, held, read-only, replaced, damaged): then no bill is to blame
    // and the message names the student or the cause instead.
    QString failedBill;
};

inline constexpr auto kNeedStudent = "Isikan data siswa";
inline constexpr auto kNeedBills = "Isikan data tagihan";
inline constexpr auto kNeedPayment = "Isikan pembayaran";
inline constexpr auto kPaymentTooLow = "Jumlah bayar belum cukup";
inline constexpr auto kPaymentSaved = "Transaksi berhasil disimpan";
inline constexpr auto kSaveFailed =
    "    Transaksi gagal disimpan, belum ada data yang tersimpan.   \r\n"
    "    Silakan coba lagi dengan menekan SIMPAN.   ";
// kSaveFailed with the cause of a failure of the database itself between its two lines; without a
// cause, kSaveFailed as it is.
QString PaymentFailedMessage(const QString& cause);

// Checks the request as the desk shows it (the amount paid by the money rule), then in one
// transaction marks every bill paid and writes its cash entry keyed by the bill code. Inside the
// transaction each bill and the student are read again, and a bill is taken only while it is
// unpaid, belongs to the request's student, its stored amount follows the money rule, and its
// amount, its name and its account, and the student's name and school year, are as the request
// shows them; the cash entry stores them as the file holds them. So a grid carried over to another
// student, a bill or a student changed meanwhile at another desk, or anything the desk read from
// a file put aside since (a backup put back by hand), is not paid. Any failure leaves the database as it
// was and names the bill it stopped at, or, when the database itself failed, the cause. A second
// desk's save is waited for (the connection's busy timeout); one that holds the file longer fails
// the save with PaymentFailedMessage naming the file held.
PaymentResult SavePayment(db::Connection& connection, const PaymentRequest& request);

}  // namespace core
