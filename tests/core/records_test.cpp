// The settings row and the user row, each read by one function: what is found, and what counts as
// not readable.

#include <gtest/gtest.h>

#include <QFile>
#include <cstdio>
#include <functional>

#include <QTemporaryDir>

#include "core/records.h"
#include "tests/core/program_database.h"
#include "tests/support/damaged_file.h"

namespace {

using core_testing::ProgramDatabaseTest;

// Adds nothing to ProgramDatabaseTest; the tests use its Run, its databasePath and the open
// core::Conn they start with.
class RecordsTest : public ProgramDatabaseTest {};

TEST_F(RecordsTest, TheSettingsRowIsFoundByItsKindAndReadByColumnNameInAnyCase) {
    // QVariant() binds a database NULL and 2.5 a number, so the row holds text, a Null and a
    // non-text value.
    Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ?, Nilai02 = ?, Nilai03 = ? WHERE Jenis = 'Header'"),
        {QStringLiteral("SMA HARAPAN"), QVariant(), 2.5});
    // The kind is asked in lower case and the columns below in upper, lower and mixed case, and
    // each still matches.
    const auto row = core::ReadSettingsRow(QStringLiteral("header"));
    ASSERT_TRUE(row.Found());
    EXPECT_EQ(row->Text(QStringLiteral("NILAI01")), QStringLiteral("SMA HARAPAN"));
    EXPECT_TRUE(row->Has(QStringLiteral("nilai02")));
    EXPECT_TRUE(row->Value(QStringLiteral("Nilai02")).isNull());
    EXPECT_EQ(row->Text(QStringLiteral("Nilai02")), QString()) << "a Null value reads as empty";
    EXPECT_EQ(row->Text(QStringLiteral("Nilai03")), QStringLiteral("2.5"));
    // For a column the row lacks, Value gives a null QVariant just as a stored Null does, so only
    // Has tells the two apart.
    EXPECT_FALSE(row->Has(QStringLiteral("Nilai04")));
    EXPECT_TRUE(row->Value(QStringLiteral("Nilai04")).isNull());
}

TEST_F(RecordsTest, ARowNotThereIsMissingAndAReadThatCannotRunIsAFailure) {
    EXPECT_TRUE(core::ReadSettingsRow(QStringLiteral("TidakAda")).Missing());
    EXPECT_TRUE(core::ReadUserRow(QStringLiteral("tamu")).Missing());
    EXPECT_TRUE(core::ReadUserRow(QStringLiteral("admin' OR '1'='1")).Missing()) << "the name is a value";
    // With its table dropped the settings read cannot run, so it reports Failed rather than
    // Missing.
    Run(QStringLiteral("DROP TABLE Pengaturan"));
    EXPECT_TRUE(core::ReadSettingsRow(QStringLiteral("TitleBar")).Failed());
    // A default Connection has no database open; the user reads then fail rather than finding no
    // user.
    core::Conn = db::Connection();
    EXPECT_TRUE(core::ReadUserRow(QStringLiteral("admin")).Failed());
    EXPECT_TRUE(core::ReadUserList().Failed()) << "no database open: no users read, none missing";
}

TEST_F(RecordsTest, TheUserRowIsTheFirstWhoseNameMatchesInAnyCase) {
    Run(QStringLiteral("INSERT INTO MASTERUSER (Nama, Password) VALUES (?, ?)"),
        {QStringLiteral("ADMIN"), QStringLiteral("kedua")});
    // "ADMIN" now matches "Admin" as well, yet the read returns the fixture's "admin", the first
    // match, with its stored password rather than "kedua".
    const auto user = core::ReadUserRow(QStringLiteral("Admin"));
    ASSERT_TRUE(user.Found());
    EXPECT_EQ(user->Text(QStringLiteral("Nama")), QStringLiteral("admin"));
    EXPECT_EQ(user->Text(QStringLiteral("Password")), testing_support::StoredPassword(QStringLiteral("rahasia")));
}

TEST_F(RecordsTest, TheUserListCountsEveryRowAndNamesThoseThatHaveOne) {
    // One row with a NULL name and one named "budi" join the fixture's "admin": the count is 3,
    // but the names list skips the NULL.
    Run(QStringLiteral("INSERT INTO MASTERUSER (Nama) VALUES (NULL), ('budi')"));
    const auto users = core::ReadUserList();
    ASSERT_TRUE(users.Found());
    EXPECT_EQ(users->count, 3);
    EXPECT_EQ(users->names, (QStringList{"admin", "budi"}));
    // An emptied table is still Found, with a count of 0.
    Run(QStringLiteral("DELETE FROM MASTERUSER"));
    ASSERT_TRUE(core::ReadUserList().Found());
    EXPECT_EQ(core::ReadUserList()->count, 0);
    // Unlike the settings read with its table dropped in the test above, the user list treats a
    // missing MASTERUSER table as Missing, not Failed.
    Run(QStringLiteral("DROP TABLE MASTERUSER"));
    EXPECT_TRUE(core::ReadUserList().Missing()) << "a file made without the table has no users";
}

// Each read tells a row, no row, a file another program holds and a damaged page apart: a caller
// that fills a dialog, grants a right or skips the login from "no row" is never handed a failure
// as one.
enum class Told { Row, NoRow, Busy, Damaged };

// Names for EXPECT_STREQ, so a mismatch prints words; the final return covers a value outside the
// four enumerators.
const char* toldName(Told told) {
    switch (told) {
        case Told::Row: return "row";
        case Told::NoRow: return "no row";
        case Told::Busy: return "busy";
        case Told::Damaged: return "damaged";
    }
    return "?";
}

template <typename T>
Told toldOf(const core::ReadOutcome<T>& read, std::function<bool(const T&)> empty) {
    // Failures are sorted first, so a failed read never reaches the Missing check: a busy file is
    // Busy and every other failure counts as Damaged.
    if (read.Failed()) return read.Failure().Busy() ? Told::Busy : Told::Damaged;
    // `empty` lets a read that succeeds with nothing count as no row, such as an empty value list
    // or a user list with count 0. For a Record it answers false, so a found Record is always a
    // row.
    if (read.Missing() || empty(*read)) return Told::NoRow;
    return Told::Row;
}

struct ReadCase {
    const char* name;
    QString table;                      // the table whose page a damaged file spoils
    std::function<Told(bool present)> read;  // asks for something there, or for something not
};

std::vector<ReadCase> readCases() {
    auto record = [](const core::Record&) { return false; };
    auto values = [](const QVariantList& v) { return v.isEmpty(); };
    auto users = [](const core::UserList& list) { return list.count == 0; };
    return {
        {"ReadRecord", QStringLiteral("MasterSiswa"),
         [=](bool present) {
             return toldOf<core::Record>(
                 core::ReadRecord(core::Conn, {QStringLiteral("SELECT * FROM MasterSiswa WHERE Kode = ?"),
                                               {present ? QStringLiteral("26001") : QStringLiteral("99999")}}),
                 record);
         }},
        {"ReadValues", QStringLiteral("MasterSiswa"),
         [=](bool present) {
             return toldOf<QVariantList>(
                 core::ReadValues(core::Conn, {QStringLiteral("SELECT Nama FROM MasterSiswa WHERE Kelas = ?"),
                                               {present ? QStringLiteral("X-A") : QStringLiteral("XII")}}),
                 values);
         }},
        {"ReadSettingsRow", QStringLiteral("Pengaturan"),
         [=](bool present) {
             return toldOf<core::Record>(
                 core::ReadSettingsRow(present ? QStringLiteral("Header") : QStringLiteral("TidakAda")),
                 record);
         }},
        {"ReadUserRow", QStringLiteral("MASTERUSER"),
         [=](bool present) {
             return toldOf<core::Record>(
                 core::ReadUserRow(present ? QStringLiteral("admin") : QStringLiteral("tamu")), record);
         }},
        {"ReadUserList", QStringLiteral("MASTERUSER"),
         [=](bool present) {
             // Asking for nothing here deletes every user from whichever file core::Conn has open,
             // so this case changes the database it runs on.
             if (!present) core::Conn.Execute(QStringLiteral("DELETE FROM MASTERUSER"));
             return toldOf<core::UserList>(core::ReadUserList(), users);
         }},
    };
}

class ReadsTest : public ProgramDatabaseTest {
protected:
    // One student, code 26001 in class X-A, gives ReadRecord and ReadValues a row to find, while
    // code 99999 and class XII match nothing.
    ReadsTest() {
        Run(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Kelas) VALUES ('26001', 'Adi Pratama', 'X-A')"));
        EXPECT_TRUE(core::ReadSettingsRow(QStringLiteral("Header")).Found()) << "the fixture has it";
    }
};

TEST_F(ReadsTest, EachReadTellsARowNoRowABusyFileAndADamagedPageApart) {
    const QString busyCause = QStringLiteral(
        "database sedang dipakai komputer atau program lain, ulangi sebentar lagi (database is locked)");
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.name);
        // Each case reopens the real file, where a read for something present must find a row.
        core::Conn = testing_support::OpenFile(databasePath);
        EXPECT_STREQ(toldName(c.read(true)), toldName(Told::Row));
        {
            db::Connection otherProgram = testing_support::OpenFile(databasePath);
            // A 20 ms busy timeout makes the reads below give up quickly, instead of waiting, once
            // the other connection holds its exclusive lock.
            ASSERT_TRUE(core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 20")));
            ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
            EXPECT_STREQ(toldName(c.read(true)), toldName(Told::Busy));
            // Asking for something absent also reports Busy: a locked file is never mistaken for a
            // missing row.
            EXPECT_STREQ(toldName(c.read(false)), toldName(Told::Busy));
        }
        {
            // The holding connection lives only inside the lambda, so the outcome is checked after
            // it is gone: the failure keeps its cause and its reason, the program's words followed
            // by SQLite's message in brackets. The 20 ms timeout set above still applies to
            // core::Conn.
            const core::ReadOutcome<core::Record> held = [&] {
                db::Connection otherProgram = testing_support::OpenFile(databasePath);
                otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
                return core::ReadRecord(core::Conn, {QStringLiteral("SELECT * FROM MasterSiswa"), {}});
            }();
            ASSERT_TRUE(held.Failed());
            EXPECT_TRUE(held.Failure().Busy());
            EXPECT_EQ(held.Failure().Reason(), busyCause);
            EXPECT_FALSE(held.Failure().NoSuchTableOrColumn());
        }

        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("rusak.db"));
        // core::Conn is closed before the file is copied; the copy then has the chosen table's
        // root page damaged, and that call must return more than 0.
        core::Conn = db::Connection();
        ASSERT_TRUE(QFile::copy(databasePath, copy));
        ASSERT_GT(testing_support::DamageTablePage(copy, c.table, testing_support::DamagedPage::Root), 0);
        core::Conn = testing_support::OpenFile(copy);
        // (A key the table's index does not hold is truly not there, spoiled table page or not.)
        EXPECT_STREQ(toldName(c.read(true)), toldName(Told::Damaged));

        // Asked last: the user list's "nothing there" empties the table.
        core::Conn = testing_support::OpenFile(databasePath);
        // On the intact file a read for something absent gives no row, not a failure.
        EXPECT_STREQ(toldName(c.read(false)), toldName(Told::NoRow));
    }
}

TEST_F(ReadsTest, OnlyATableOrColumnTheFileLacksIsNoSuchTableOrColumn) {
    // A missing column and a missing table both set NoSuchTableOrColumn; a syntax error and a
    // connection with no database open fail too, but without it.
    const auto noColumn =
        core::ReadRecord(core::Conn, {QStringLiteral("SELECT TidakAda FROM MasterSiswa"), {}});
    ASSERT_TRUE(noColumn.Failed());
    EXPECT_TRUE(noColumn.Failure().NoSuchTableOrColumn());
    const auto noTable = core::ReadValues(core::Conn, {QStringLiteral("SELECT Kode FROM TidakAda"), {}});
    ASSERT_TRUE(noTable.Failed());
    EXPECT_TRUE(noTable.Failure().NoSuchTableOrColumn());
    const auto badSql = core::ReadRecord(core::Conn, {QStringLiteral("SELEC 1"), {}});
    ASSERT_TRUE(badSql.Failed());
    EXPECT_FALSE(badSql.Failure().NoSuchTableOrColumn());
    core::Conn = db::Connection();
    const auto notOpen = core::ReadRecord(core::Conn, {QStringLiteral("SELECT 1"), {}});
    ASSERT_TRUE(notOpen.Failed());
    EXPECT_FALSE(notOpen.Failure().NoSuchTableOrColumn());
}

TEST_F(RecordsTest, ADateColumnTakesOnlyADateKeptInOneForm) {
    struct Case {
        QVariant given;
        QVariant kept;  // null: no date; invalid: refused
    } cases[] = {
        {QStringLiteral("7/15/2020"), QStringLiteral("2020-07-15")},
        {QStringLiteral("07/05/2020 2:30:00 PM"), QStringLiteral("2020-07-05 14:30:00")},
        {QStringLiteral("2020-07-15"), QStringLiteral("2020-07-15")},
        {QDate(2021, 5, 5), QStringLiteral("2021-05-05")},
        {QDateTime(QDate(2021, 5, 5), QTime(8, 0)), QStringLiteral("2021-05-05 08:00:00")},
        {QVariant(), QVariant(QMetaType(QMetaType::QString))},
        {QStringLiteral("   "), QVariant(QMetaType(QMetaType::QString))},
        {QStringLiteral("besok"), QVariant()},
        {QStringLiteral("2/30/2020"), QVariant()},
        {QStringLiteral("15/7/2020"), QVariant()},
        {750, QVariant()},
    };
    // Each case writes its own key, B1, B2 and so on, so a refused insert shows up as no row under
    // its key.
    int n = 0;
    for (const Case& c : cases) {
        const QString kode = QStringLiteral("B%1").arg(++n);
        // An invalid kept value marks a refused write, while a null but valid QString QVariant
        // marks a date stored as NULL.
        const bool refused = !c.kept.isValid();
        // Accepted forms are month/day/year with or without a 12-hour time, ISO text, QDate and
        // QDateTime, kept as "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss"; a null or blank value stores
        // NULL. Text that is no date, an impossible day, a month of 15 and the number 750 are
        // refused.
        EXPECT_EQ(core::InsertRecord(core::Conn, QStringLiteral("TrsTagihan"),
                                     {{QStringLiteral("Kode"), kode}, {QStringLiteral("TanggalJT"), c.given}}),
                  !refused)
            << c.given.toString().toStdString();
        // IFNULL turns a stored NULL into "<null>", while no row at all gives an invalid QVariant,
        // so the two outcomes stay apart.
        const QVariant stored = core::Conn.Scalar(
            QStringLiteral("SELECT IFNULL(TanggalJT, '<null>') FROM TrsTagihan WHERE Kode = ?"), {kode});
        if (refused) EXPECT_FALSE(stored.isValid()) << "no row for " << c.given.toString().toStdString();
        else EXPECT_EQ(stored.toString(), c.kept.isNull() ? QStringLiteral("<null>") : c.kept.toString());
    }
    // An update is refused as a whole; a text column takes any text.
    EXPECT_FALSE(core::UpdateRecord(core::Conn, QStringLiteral("trstagihan"), QStringLiteral("Kode"),
                                    QStringLiteral("B1"),
                                    {{QStringLiteral("Nama"), QStringLiteral("baru")},
                                     {QStringLiteral("tanggallunas"), QStringLiteral("lunas")}}));
    EXPECT_EQ(core::Conn.Scalar(QStringLiteral("SELECT IFNULL(Nama, '') FROM TrsTagihan WHERE Kode = 'B1'")).toString(), QString());
    EXPECT_TRUE(core::InsertRecord(core::Conn, QStringLiteral("MasterSiswa"),
                                   {{QStringLiteral("Kode"), QStringLiteral("S1")}, {QStringLiteral("TL"), QStringLiteral("besok")}}));
}

// Why a write changed nothing, and what a dialog or a list then says: the Part's words for a key
// already taken, the database's own reason for anything else.
TEST_F(RecordsTest, AFailedWriteSaysWhy) {
    using Cause = core::WriteFailure::Cause;
    const QString kode = QStringLiteral("Kode");
    // Class 7A "Tujuh A" is the record every case below collides with, edits or deletes; the final
    // check shows it unchanged.
    ASSERT_TRUE(core::InsertRecord(core::Conn, QStringLiteral("MasterKelas"),
                                   {{kode, QStringLiteral("7A")}, {QStringLiteral("Nama"), QStringLiteral("Tujuh A")}}));
    struct Case {
        const char* name;
        std::function<bool(core::WriteFailure*)> write;
        Cause cause;
        QString saveMessage, deleteMessage;
    };
    const Case cases[] = {
        {"a key taken, in other letters",
         [&](core::WriteFailure* f) {
             // "7a" differs from "7A" only in case and still counts as the same key.
             return core::InsertRecord(core::Conn, QStringLiteral("MasterKelas"), {{kode, QStringLiteral("7a")}}, f);
         },
         Cause::KeyTaken, QStringLiteral("Tidak berhasil menyimpan data, mungkin ada kode yang sama   "), QString()},
        {"a key taken by an edit",
         [&](core::WriteFailure* f) {
             // Its result is not checked: 7B only has to exist so the edit can try to rename it to
             // 7A.
             core::InsertRecord(core::Conn, QStringLiteral("MasterKelas"), {{kode, QStringLiteral("7B")}});
             return core::UpdateRecord(core::Conn, QStringLiteral("MasterKelas"), kode, QStringLiteral("7B"),
                                       {{kode, QStringLiteral("7A")}}, f);
         },
         Cause::KeyTaken, QStringLiteral("Tidak berhasil menyimpan data, mungkin ada kode yang sama   "), QString()},
        {"an edit of a record gone",
         [&](core::WriteFailure* f) {
             // Code 9Z was never inserted, so both this edit and the delete below find no record.
             return core::UpdateRecord(core::Conn, QStringLiteral("MasterKelas"), kode, QStringLiteral("9Z"),
                                       {{kode, QStringLiteral("9Z")}}, f);
         },
         Cause::RecordGone,
         QStringLiteral("Tidak berhasil menyimpan data, data ini sudah tidak ada di database   "),
         QStringLiteral("    Data tidak berhasil dihapus, mungkin data sudah tidak ada   ")},
        {"a delete of a record gone",
         [&](core::WriteFailure* f) {
             return core::DeleteRecord(core::Conn, QStringLiteral("MasterKelas"), kode, QStringLiteral("9Z"), f);
         },
         Cause::RecordGone,
         QStringLiteral("Tidak berhasil menyimpan data, data ini sudah tidak ada di database   "),
         QStringLiteral("    Data tidak berhasil dihapus, mungkin data sudah tidak ada   ")},
        {"no date for a date column",
         [&](core::WriteFailure* f) {
             return core::InsertRecord(core::Conn, QStringLiteral("TrsTagihan"),
                                       {{kode, QStringLiteral("B1")}, {QStringLiteral("TanggalJT"), QStringLiteral("besok")}}, f);
         },
         Cause::NotADate, QStringLiteral("Tidak berhasil menyimpan data   \r\nSebab: TanggalJT tidak berisi tanggal   "),
         QStringLiteral("    Data tidak berhasil dihapus   \r\n    Sebab: TanggalJT tidak berisi tanggal   ")},
        {"a file opened read-only",
         [&](core::WriteFailure* f) {
             // query_only makes the connection refuse writes. It is switched back off before
             // returning, so the later cases run on a writable connection.
             core::Conn.Execute(QStringLiteral("PRAGMA query_only = 1"));
             const bool deleted = core::DeleteRecord(core::Conn, QStringLiteral("MasterKelas"), kode, QStringLiteral("7A"), f);
             core::Conn.Execute(QStringLiteral("PRAGMA query_only = 0"));
             return deleted;
         },
         Cause::Database,
         QStringLiteral("Tidak berhasil menyimpan data   \r\nSebab: file database hanya bisa dibaca, tidak bisa ditulis (attempt to write a readonly database)   "),
         QStringLiteral("    Data tidak berhasil dihapus   \r\n    Sebab: file database hanya bisa dibaca, tidak bisa ditulis (attempt to write a readonly database)   ")},
        {"no connection",
         [&](core::WriteFailure* f) {
             // A default Connection, with no database open.
             db::Connection closed;
             return core::InsertRecord(closed, QStringLiteral("MasterKelas"), {{kode, QStringLiteral("8A")}}, f);
         },
         Cause::Database, QStringLiteral("Tidak berhasil menyimpan data   \r\nSebab: database tidak terbuka   "),
         QStringLiteral("    Data tidak berhasil dihapus   \r\n    Sebab: database tidak terbuka   ")},
    };
    // Save messages open with the program's sentence and, for causes other than a taken key or a
    // gone record, add "\r\nSebab: " and the reason. Delete messages indent each line by four
    // blanks, and every message ends in three blanks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::WriteFailure failure;
        EXPECT_FALSE(c.write(&failure));
        EXPECT_EQ(failure.cause, c.cause);
        EXPECT_EQ(core::SaveFailedMessage(failure), c.saveMessage);
        // A null deleteMessage, as in the taken-key cases, skips the delete wording.
        if (!c.deleteMessage.isNull()) {
            EXPECT_EQ(core::DeleteFailedMessage(failure), c.deleteMessage);
        }
    }
    // None of the failed writes changed the first record.
    EXPECT_EQ(core::Conn.Scalar(QStringLiteral("SELECT Nama FROM MasterKelas WHERE Kode = '7A'")).toString(),
              QStringLiteral("Tujuh A"));
}

// A backup put back by hand under an open connection: the write is refused by the old file, and
// the message says what happened rather than calling a writable file read-only.
TEST_F(RecordsTest, AWriteIntoAFileReplacedSinceItWasOpenedSaysSo) {
    ASSERT_TRUE(testing_support::ReplaceWithCopy(databasePath));
    core::WriteFailure failure;
    EXPECT_FALSE(core::InsertRecord(core::Conn, QStringLiteral("MasterKelas"),
                                    {{QStringLiteral("Kode"), QStringLiteral("7C")}}, &failure));
    EXPECT_EQ(failure.cause, core::WriteFailure::Cause::Database);
    // The message opens with the replaced-file sentence and then gives the database's reason in
    // brackets; that reason is not fixed here, so only the start is compared.
    const QString message = core::SaveFailedMessage(failure);
    EXPECT_TRUE(message.startsWith(QStringLiteral(
        "Tidak berhasil menyimpan data   \r\nSebab: file database sudah diganti atau dipindahkan "
        "sejak dibuka, tutup jendela ini lalu buka lagi (")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("hanya bisa dibaca"))) << message.toStdString();
}

}  // namespace
