// Queuing mail as rows of EmailOutbox.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/mail_queue.h"
#include "tests/support/fixtures.h"

using namespace testing_support;

namespace {

// Each test gets its own database in a fresh temporary directory, with the shared globals and the
// clock held for the test's length, so rows queued by one test never reach another.
class MailQueue : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // QueueOutboxMail writes to whatever file core::DatabasePath names, so it is pointed at
        // the new database here, after the directory is known to be valid.
        core::DatabasePath = MakeDatabase(dir_.filePath(QStringLiteral("sekolah.db")));
    }
    // Opens a separate connection on each call, so the checks read what was committed to the file,
    // not what core::Conn alone might see.
    db::Connection database() const { return OpenFile(core::DatabasePath); }

    CleanGlobals globals_;
    QTemporaryDir dir_;
    // Waktu is stamped as this time in full and Tanggal as its date part alone; moving the clock
    // between calls shows each row takes the time of its own call.
    FixedClock clock_{QDateTime(QDate(2024, 3, 15), QTime(16, 45, 30))};
};

TEST_F(MailQueue, EachCallAppendsOneRowStampedByTheClock) {
    // The quotes and the 5000-character tail show the body is stored whole and unchanged, not cut
    // short or broken by its quote marks.
    const QString body = QStringLiteral("Laporan kas 'harian'\n") + QString(5000, QLatin1Char('x'));
    core::QueueOutboxMail(QStringLiteral("bendahara@sekolah.sch.id"), QStringLiteral("Laporan Kas"),
                          body, QStringLiteral("Admin"));
    clock_.set(QDateTime(QDate(2024, 3, 16), QTime(7, 5, 0)));
    // An empty recipient and an integer title: both still queue, the title stored as the number
    // given.
    core::QueueOutboxMail(QString(), 42, QString(), QStringLiteral("Kasir"));

    // ORDER BY rowid lists the rows in the order they were queued.
    db::Query rows = database().Prepare(QStringLiteral(
        "SELECT Waktu, Tanggal, Penerima, Judul, Pesan, NamaPengirim FROM EmailOutbox ORDER BY rowid"));
    ASSERT_TRUE(rows.Next()) << rows.Error().toStdString();
    EXPECT_EQ(rows.Text(QStringLiteral("Waktu")), QStringLiteral("2024-03-15 16:45:30"));
    EXPECT_EQ(rows.Text(QStringLiteral("Tanggal")), QStringLiteral("2024-03-15"));
    EXPECT_EQ(rows.Text(QStringLiteral("Penerima")), QStringLiteral("bendahara@sekolah.sch.id"));
    EXPECT_EQ(rows.Text(QStringLiteral("Judul")), QStringLiteral("Laporan Kas"));
    EXPECT_EQ(rows.Text(QStringLiteral("Pesan")), body) << "the whole body, quotes and all";
    EXPECT_EQ(rows.Text(QStringLiteral("NamaPengirim")), QStringLiteral("Admin"));

    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Text(QStringLiteral("Waktu")), QStringLiteral("2024-03-16 07:05:00"));
    EXPECT_EQ(rows.Text(QStringLiteral("Tanggal")), QStringLiteral("2024-03-16"));
    EXPECT_EQ(rows.Text(QStringLiteral("Penerima")), QString()) << "an empty recipient still queues";
    EXPECT_EQ(rows.Value(QStringLiteral("Judul")).toInt(), 42) << "any value, stored as given";
    EXPECT_EQ(rows.Text(QStringLiteral("NamaPengirim")), QStringLiteral("Kasir"));
    EXPECT_FALSE(rows.Next());
}

TEST_F(MailQueue, WithoutTheTableNothingIsQueuedAndNothingFails) {
    ASSERT_TRUE(database().Execute(QStringLiteral("DROP TABLE EmailOutbox")));
    // Reads the raw bytes of the file, so a compare shows that no table or row was written.
    auto content = [] {
        QFile file(core::DatabasePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = content();
    core::QueueOutboxMail(QStringLiteral("a@b.c"), QStringLiteral("Judul"), QStringLiteral("Isi"),
                          QStringLiteral("Admin"));
    // The shared connection is replaced with an empty one before the checks, so they read the file
    // without it.
    core::Conn = db::Connection();
    EXPECT_FALSE(database().TableExists(QStringLiteral("EmailOutbox")));
    EXPECT_EQ(content(), before) << "the database file is unchanged";
}

TEST_F(MailQueue, AMissingColumnLeavesTheRowWithoutIt) {
    // With Pesan gone and Judul renamed to lower case, the queued row must leave out the missing
    // column and match the other by name in any case.
    ASSERT_TRUE(database().Execute(QStringLiteral("ALTER TABLE EmailOutbox DROP COLUMN Pesan")));
    ASSERT_TRUE(database().Execute(QStringLiteral("ALTER TABLE EmailOutbox RENAME COLUMN Judul TO judul")));
    core::QueueOutboxMail(QStringLiteral("a@b.c"), QStringLiteral("Laporan"), QStringLiteral("Isi"),
                          QStringLiteral("Admin"));
    db::Query rows = database().Prepare(QStringLiteral("SELECT * FROM EmailOutbox"));
    ASSERT_TRUE(rows.Next());
    EXPECT_FALSE(rows.HasColumn(QStringLiteral("Pesan")));
    EXPECT_EQ(rows.Text(QStringLiteral("Judul")), QStringLiteral("Laporan")) << "names match in any case";
    EXPECT_EQ(rows.Text(QStringLiteral("Penerima")), QStringLiteral("a@b.c"));
    EXPECT_EQ(rows.Text(QStringLiteral("Tanggal")), QStringLiteral("2024-03-15"));
    EXPECT_FALSE(rows.Next());
}

// A row that cannot be written is told to the caller with its cause: a file that cannot be
// opened, one another program holds through the opening (the connection open before is kept,
// and nothing is written through it), one it holds at the insert.
TEST_F(MailQueue, ARowThatCannotBeWrittenIsAFailureWithItsCause) {
    // Kept so the real database can be named again after the absent one.
    const QString path = core::DatabasePath;
    const auto queue = [](core::WriteFailure* failure) {
        return core::QueueOutboxMail(QStringLiteral("a@b.c"), QStringLiteral("Judul"),
                                     QStringLiteral("Isi"), QStringLiteral("Admin"), failure);
    };
    const auto rows = [&] {
        return OpenFile(path).Scalar(QStringLiteral("SELECT count(*) FROM EmailOutbox")).toInt();
    };
    core::WriteFailure failure;

    core::DatabasePath = dir_.filePath(QStringLiteral("absent.db"));
    EXPECT_FALSE(queue(&failure));
    EXPECT_FALSE(failure.reason.isEmpty());
    EXPECT_FALSE(QFile::exists(core::DatabasePath)) << "no database file is made";

    core::DatabasePath = path;
    // A null failure pointer is accepted; this call opens core::Conn and writes the only row
    // counted later.
    ASSERT_TRUE(queue(nullptr));
    ASSERT_TRUE(core::Conn.IsOpen());
    // A copy kept so the handle can be compared after the failed opening.
    const db::Connection before = core::Conn;
    ShortWaits shortWaits;
    {
        db::Connection otherProgram = OpenFile(path);
        // An exclusive lock blocks even reading, so the opening itself fails.
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        failure = {};
        EXPECT_FALSE(queue(&failure));
        EXPECT_TRUE(failure.reason.startsWith(QStringLiteral("database sedang dipakai"))) << failure.reason.toStdString();
        EXPECT_EQ(core::Conn.handle(), before.handle()) << "the connection open before is kept";
    }
    {
        db::Connection otherProgram = OpenFile(path);
        // An immediate lock lets the opening through but refuses the insert.
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN IMMEDIATE")));
        failure = {};
        EXPECT_FALSE(queue(&failure)) << "held for writing from the opening to the insert";
        EXPECT_TRUE(failure.reason.startsWith(QStringLiteral("database sedang dipakai"))) << failure.reason.toStdString();
    }
    // Neither held attempt wrote: one row from before, then two once the file is free.
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(queue(&failure));
    EXPECT_EQ(rows(), 2);
}

}  // namespace
