#pragma once
// Raising the bills of the school year from the fee accounts: for every student of a fee
// account's class and school year, twelve monthly bills (July to June) or one bill for the year.
// A bill is added only when no bill with its code exists (letter case ignored); an existing bill
// is never changed, so a run can be repeated at any time and adds only what is missing.
//
// A whole run is one transaction: a run that fails adds nothing, and the next run starts from the
// table as it was. The bill code joins year, month, account code and student code without a
// separator, so two bills of different accounts or students can share a code (account A1 with
// student 23, account A12 with student 3); the second is then not raised but counted, and
// BillGenerationMessage names it for the user.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/db/connection.h"

namespace core {

// The status words of a bill; readers compare them without regard to letter case.
inline constexpr auto kBillUnpaid = "belum lunas";
inline constexpr auto kBillPaid = "Lunas";

// A fee account as billing reads it: Kelas, AkunKode, Kategori and TA trimmed of blanks,
// AkunNama as stored.
struct FeeAccount {
    QString kode;  // the fee account's own code; it names the fee account in the report only
    QString kelas;
    QString akunKode;
    QString akunNama;
    std::optional<double> jumlah;  // none when the stored amount is empty or unreadable
    QString kategori;
    QString ta;
    // The stored amount is not whole rupiah in plain digits ("150.000", "Rp 100": read the old
    // way it would raise bills of 150 for a fee of 150,000) or has more digits than an amount may
    // have: it raises none.
    bool amountUnreadable = false;
};

// One bill to store. Nama is given as composed; it is stored in proper case.
struct BillToRaise {
    QString kode;
    QString nama;
    QString kelas;
    QString akunKode;
    QString akunNama;
    QString kategori;
    QString siswaKode;
    QString siswaNama;
    double jumlah = 0;
    QString ta;
    QDate tanggalJT;
};

// Whether a period kind raises monthly bills: "perbulan" or "bulanan", letter case and the blanks
// around it ignored. Every other text, the empty one included, raises one bill for the year.
bool IsMonthlyPeriod(const QString& kategori);

// The year a school year starts in: its first four characters when they are a four-digit year
// whose following year is one too (1000 to 9998). None otherwise: such a school year would give
// carried-over or absurd due dates, so its fee account raises no bills.
std::optional<int> StartingYear(const QString& ta);

// An amount as a bill stores it: the number's plain digits, "." before a fraction ("750", "0.5").
QString BillAmountText(double amount);

// What a run did.
struct BillGenerationResult {
    bool completed = true;  // false: the run failed and was undone, nothing was added
    QString error;          // the database's reason when the run failed
    int errorCode = 0;      // and SQLite's extended result code of that failure
    qint64 added = 0;       // bills added
    qint64 present = 0;     // bills already there for the same account and student
    // Codes under which a bill of another account or student was found, in the order met; the
    // bill meant for that code was not raised.
    QStringList collisionCodes;
    // Fee accounts (their own codes) that raised nothing: without an amount, with an amount that
    // is not plain digits of at most kMoneyMaxDigits, and with a school year that does not start
    // with a four-digit year.
    QStringList feeAccountsWithoutAmount;
    QStringList feeAccountsWithUnreadableAmount;
    QStringList feeAccountsWithBadYear;

    bool HasProblems() const {
        return !completed || !collisionCodes.isEmpty() || !feeAccountsWithoutAmount.isEmpty() ||
               !feeAccountsWithUnreadableAmount.isEmpty() || !feeAccountsWithBadYear.isEmpty();
    }
};

// The message to show after a run, one line per kind of problem with the first few codes; empty
// when the run raised everything it could. A run that failed is told with its cause.
QString BillGenerationMessage(const BillGenerationResult& result);

// The bill list's "Refresh" runs TautkanTagihan, reloads the list, and shows
// BillGenerationMessage(result) when it is not empty. All bills of one run carry the date and
// time the run started, from the program's clock.
class BillGeneration {
public:
    // Called with the bills handled so far and the bills the run considers: at the start, now and
    // then while the run goes (about a hundred times in a long run) and once more when the run
    // has been committed. Every call but that last comes inside the run's transaction, so it must
    // not write to the database; a window may use it to update a progress dialog.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    enum class Outcome { Added, Present, Collision, Failed };

    explicit BillGeneration(db::Connection connection);
    ~BillGeneration();
    BillGeneration(const BillGeneration&) = delete;
    BillGeneration& operator=(const BillGeneration&) = delete;

    void SetProgress(Progress progress);

    // Raises the missing bills of every fee account, in one transaction.
    BillGenerationResult TautkanTagihan();
    // Raises the missing bills of one fee account for every student of its class and school
    // year, in one transaction.
    BillGenerationResult TautkanTagihanKelas(const FeeAccount& fee);
    // Stores one bill unless a bill with its code exists, stamped with the clock's date and time.
    // Present: a bill of the same account and student has the code; Collision: one of another.
    Outcome MasukkanTagihan(const BillToRaise& bill);
    // The database's reason for the last Failed outcome.
    QString LastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace core
