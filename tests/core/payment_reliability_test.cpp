// The payment save under a killed process and under two desks at once: a bill is paid with its
// one cash entry or not at all.

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/money.h"
#include "core/payment.h"
#include "tests/support/qstring_print.h"
#include "tests/support/fixtures.h"

using namespace testing_support;

namespace {

// The error text from the open is not kept; callers that must know whether the file opened check
// IsOpen, as the killed-save test does after every round.
db::Connection openPath(const QString& path) {
    QString error;
    return db::Connection::FromHandle(db::OpenExistingFile(path, &error));
}

// The stored name is built from the code, so requestFor can rebuild what the desk would show
// without reading the file: code "S007" gives "Siswa S007".
QString studentName(const QString& student) { return QStringLiteral("Siswa ") + student; }

// Writes all students and bills inside one transaction committed at the end; a failed commit stops
// the test before any save runs.
void seed(const QString& path, int students, int billsEach) {
    db::Connection connection = openPath(path);
    db::Transaction transaction(connection);
    for (int s = 0; s < students; ++s) {
        // The code is padded to three digits with zeros: s = 7 gives "S007", and the same formula
        // in payUntilKilled picks codes that exist.
        const QString student = QStringLiteral("S%1").arg(s, 3, 10, QLatin1Char('0'));
        AddStudent(connection, {student, studentName(student)});
        for (int b = 0; b < billsEach; ++b) {
            // Bill codes carry the student code and a two-digit number, e.g. "S003-T07", so every
            // code in the file differs.
            BillRow bill{student + QStringLiteral("-T%1").arg(b, 2, 10, QLatin1Char('0')), student};
            // Amounts rise by bill number: b = 0 gives 1000 and b = 11 gives 12000.
            bill.jumlah = QString::number(1000 * (b + 1));
            AddBill(connection, bill);
        }
    }
    ASSERT_TRUE(transaction.Commit());
}

core::PaymentRequest requestFor(const QString& student,
                                const std::vector<core::BillRecord>& bills) {
    // The desk shows the student as stored, and the save takes no other name.
    core::PaymentRequest request{student, studentName(student), QStringLiteral("2026/2027"), {},
                                 QStringLiteral("999999999")};
    // Each line copies the bill's own code, name, amount and account, because the save refuses
    // lines that differ from the stored bill.
    for (const auto& bill : bills)
        request.lines.push_back({bill.kode, bill.nama, core::ReadMoney(bill.jumlah).digits,
                                 bill.akunKode, bill.akunNama});
    return request;
}

// Pays one to three unpaid bills of a random student, again and again, until killed.
[[noreturn]] void payUntilKilled(const QString& path, unsigned seedValue, int students) {
    // The parent draws a fresh seed for each child, so children pick different students while the
    // whole run still repeats.
    std::mt19937 random(seedValue);
    db::Connection connection = openPath(path);
    for (;;) {
        const QString student =
            QStringLiteral("S%1").arg(int(random() % students), 3, 10, QLatin1Char('0'));
        auto bills = core::ListStudentBills(connection, student);
        // A failed listing, or a student with nothing left unpaid, just moves on to another random
        // student; once every bill is paid the loop only reads until it is killed.
        if (!bills || bills->unpaid.empty()) continue;
        // Keeps the first one to three unpaid bills: random() % 3 gives 0 to 2, plus one, capped
        // at how many are left.
        bills->unpaid.resize(std::min<size_t>(bills->unpaid.size(), 1 + random() % 3));
        // The result is not looked at; whether a save finished is judged by the parent from the
        // file alone.
        core::SavePayment(connection, requestFor(student, bills->unpaid));
    }
}

// Reads the single value of a one-row query as an int, as the count(*) checks need.
int count(const db::Connection& connection, const char* sql) {
    return connection.Scalar(QString::fromLatin1(sql)).toInt();
}

}  // namespace

// Each of the forty rounds forks a child that saves payments in a loop, kills it at a random
// moment, then checks the file the way the next desk would find it.
TEST(PaymentReliability, AKilledSaveLeavesEveryPaidBillWithExactlyOneCashEntry) {
    constexpr int kStudents = 40;
    constexpr int kRounds = 40;
    QTemporaryDir dir;
    const QString path = MakeDatabase(dir.filePath(QStringLiteral("kasir.db")));
    seed(path, kStudents, 12);

    // A fixed seed makes a failing run replay: the same child seeds and the same sleep lengths
    // come out round after round.
    std::mt19937 random(20260803);
    int paidBefore = 0;
    for (int round = 0; round < kRounds; ++round) {
        // No connection of this process is open across the fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // payUntilKilled never returns, so everything after this line runs only in the parent.
        if (child == 0) payUntilKilled(path, random(), kStudents);
        // The sleep runs from 3 ms to just under 43 ms, so the kill lands at varying points inside
        // or between saves rather than always at the same step.
        std::this_thread::sleep_for(std::chrono::microseconds(3000 + random() % 40000));
        // SIGKILL cannot be caught, so the child gets no chance to finish, commit or roll back
        // whatever save it is in.
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child's loop has no exit, so an ending that is not by a signal means something other
        // than this kill ended it.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself in round " << round;

        // The first connection after the kill is where SQLite takes back an interrupted write, so
        // what the checks see is only what was committed.
        const db::Connection after = openPath(path);
        ASSERT_TRUE(after.IsOpen()) << "round " << round;
        ASSERT_EQ(after.Scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"))
            << "round " << round;
        // Every bill marked Lunas must have exactly one TrsKas row of its code: none means the
        // bill was marked without its cash, two means it was taken twice.
        EXPECT_EQ(count(after,
                        "SELECT count(*) FROM TrsTagihan t WHERE Status = 'Lunas' AND "
                        "(SELECT count(*) FROM TrsKas k WHERE k.Kode = t.Kode) <> 1"),
                  0)
            << "a paid bill without exactly one cash entry, round " << round;
        // The other direction: every cash row must belong to a bill that is Lunas, fully paid
        // (Dibayar equal to Jumlah) and with Kurang at '0'.
        EXPECT_EQ(count(after,
                        "SELECT count(*) FROM TrsKas k WHERE NOT EXISTS (SELECT 1 FROM TrsTagihan "
                        "t WHERE t.Kode = k.Kode AND t.Status = 'Lunas' AND t.Dibayar = t.Jumlah "
                        "AND t.Kurang = '0')"),
                  0)
            << "a cash entry whose bill is not paid, round " << round;
        // The paid count may only grow between rounds; a drop means a save committed before a kill
        // was undone.
        const int paid = count(after, "SELECT count(*) FROM TrsTagihan WHERE Status = 'Lunas'");
        EXPECT_GE(paid, paidBefore) << "a committed payment was lost, round " << round;
        paidBefore = paid;
    }
    // Without at least one committed save over all rounds, the checks above would pass on a file
    // nothing was ever written to.
    EXPECT_GT(paidBefore, 0) << "the child never got a payment through";
}

TEST(PaymentReliability, TwoDesksPayingOneBillAtOnceTakeItOnce) {
    QTemporaryDir dir;
    const QString path = MakeDatabase(dir.filePath(QStringLiteral("dua-meja.db")));
    seed(path, 1, 15);
    const QString student = QStringLiteral("S000");
    // seed gave the single student S000 fifteen bills, all unpaid, so each loop round races on a
    // bill neither desk has paid yet.
    const auto bills = core::ListStudentBills(openPath(path), student)->unpaid;
    ASSERT_EQ(bills.size(), 15u);

    for (const core::BillRecord& bill : bills) {
        const core::PaymentRequest request = requestFor(student, {bill});
        // ready counts the desks that have opened their connection; each spins until both have, so
        // the two saves start as close together as the threads allow.
        std::atomic<int> ready{0};
        core::PaymentResult results[2];
        // Each desk opens its own connection to the same file, as two computers at two desks
        // would.
        auto desk = [&](int index) {
            db::Connection connection = openPath(path);
            ++ready;
            while (ready.load() < 2) {
            }
            // Each thread writes only its own slot, and the slots are read only after both joins.
            results[index] = core::SavePayment(connection, request);
        };
        std::thread first(desk, 0), second(desk, 1);
        first.join();
        second.join();

        // Exactly one save must go through: two saves means the bill was taken twice, and none
        // means the race defeated both desks.
        ASSERT_NE(results[0].saved, results[1].saved) << bill.kode.toStdString();
        // The desk that lost must be refused as paying a bill already Lunas, naming that bill; a
        // lock failure or any other message fails here.
        const core::PaymentResult& refused = results[0].saved ? results[1] : results[0];
        EXPECT_EQ(refused.failedBill, bill.kode);
        EXPECT_EQ(
            refused.message,
            QStringLiteral("Tagihan %1 sudah lunas, transaksi tidak disimpan").arg(bill.kode));
        // A fresh connection sees one cash row for the bill, whichever desk won.
        EXPECT_EQ(
            openPath(path)
                .Scalar(QStringLiteral("SELECT count(*) FROM TrsKas WHERE Kode = ?"), {bill.kode})
                .toInt(),
            1);
    }
}

TEST(PaymentReliability, ASaveWaitsForAnotherDesksOpenTransaction) {
    QTemporaryDir dir;
    const QString path = MakeDatabase(dir.filePath(QStringLiteral("antre.db")));
    seed(path, 1, 2);
    db::Connection otherDesk = openPath(path);
    const auto bills = core::ListStudentBills(otherDesk, QStringLiteral("S000"))->unpaid;

    // The other desk opens a transaction and keeps it open through the pointer until the Commit
    // below.
    auto holding = std::make_unique<db::Transaction>(otherDesk);
    ASSERT_TRUE(holding->IsActive());
    // Setting Nama to itself changes nothing in the data but makes the held transaction a writing
    // one, so it holds the file's write lock.
    ASSERT_TRUE(otherDesk.Execute(
        QStringLiteral("UPDATE TrsTagihan SET Nama = Nama WHERE Kode = ?"), {bills[0].kode}));
    core::PaymentResult result;
    std::thread desk([&] {
        db::Connection connection = openPath(path);
        // The save pays the other bill, so it can clash with the held transaction only on the lock
        // and not on the data.
        result = core::SavePayment(connection, requestFor(QStringLiteral("S000"), {bills[1]}));
    });
    // The commit comes only after 300 ms, so the test passes only if the save waits at least that
    // long for the lock rather than failing at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(holding->Commit());
    desk.join();
    // A refused save prints its message, which tells a lock failure apart from a check failure.
    EXPECT_TRUE(result.saved) << result.message.toStdString();
}
