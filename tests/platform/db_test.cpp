// The database layer: which file a connection string names, bound values, transactions, reading
// cells by name and by index, and the cache of prepared statements.

#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "tests/support/fixtures.h"
#include "tests/support/full_disk_vfs.h"
#include "tests/support/recorded_sleeps.h"

namespace {

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        auto handle = db::CreateNewFile(dir.filePath(QStringLiteral("t.db")), &error);
        ASSERT_TRUE(handle) << error.toStdString();
        connection = db::Connection::FromHandle(handle);
        ASSERT_TRUE(connection.Execute(
            QStringLiteral("CREATE TABLE T (Kode TEXT COLLATE NOCASE PRIMARY KEY, Nama TEXT, "
                           "Jumlah TEXT, Tanggal DATETIME)")));
    }
    int count() const { return connection.Scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(); }
    // Statements of the file that are prepared and not finalized: cached ones and live Queries.
    int preparedStatements() const {
        int n = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(connection.handle()->raw(), nullptr); s;
             s = sqlite3_next_stmt(connection.handle()->raw(), s))
            ++n;
        return n;
    }

    QTemporaryDir dir;
    db::Connection connection;
};

}  // namespace

TEST(FileFromConnectionString, TakesThePathUpToTheDriverPart) {
    struct Case {
        const char* string;
        const char* path;
    } cases[] = {
        {"Provider=X;Extended Properties=DBQ=/a/b.db;Driver={D};UID=admin;\"", "/a/b.db"},
        {"Extended Properties=DBQ=/a;b,c/d.db;Driver={D};\"", "/a;b,c/d.db"},
        {"DBQ=;Driver={D}", ""},
        {"DBQ=/plain.db", "/plain.db"},
        {"Provider=X", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::FileFromConnectionString(QString::fromUtf8(c.string)),
                  QString::fromUtf8(c.path))
            << c.string;
}

TEST_F(DbTest, ValuesAreBoundNeverPasted) {
    const QString tricky = QStringLiteral("O'Brien'); DROP TABLE T; --");
    ASSERT_TRUE(connection.Execute(QStringLiteral("INSERT INTO T (Kode, Nama) VALUES (?, ?)"),
                                   {QStringLiteral("1"), tricky}));
    EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT Nama FROM T WHERE Kode = ?"),
                                {QStringLiteral("1")})
                  .toString(),
              tricky);
    EXPECT_TRUE(connection.TableExists(QStringLiteral("t")));
}

TEST_F(DbTest, DatesAreStoredAsIsoText) {
    ASSERT_TRUE(connection.Execute(
        QStringLiteral("INSERT INTO T (Kode, Tanggal, Nama) VALUES (?, ?, ?)"),
        {QStringLiteral("1"), QDate(2026, 3, 4), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))}));
    db::Query row = connection.Prepare(QStringLiteral("SELECT tanggal, NAMA FROM T"));
    ASSERT_TRUE(row.Next());
    EXPECT_EQ(row.Text("Tanggal"), QStringLiteral("2026-03-04"));
    EXPECT_EQ(row.Text("nama"), QStringLiteral("2026-03-04 05:06:07"));
    EXPECT_EQ(db::ParseMoment(row.Value("Nama")), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(db::ParseMoment(row.Value("Tanggal")), QDate(2026, 3, 4).startOfDay());
    EXPECT_FALSE(row.Value("TidakAda").isValid());
}

TEST_F(DbTest, WrongNumberOfValuesFailsWithAReason) {
    EXPECT_FALSE(connection.Execute(QStringLiteral("INSERT INTO T (Kode, Nama) VALUES (?, ?)"),
                                    {QStringLiteral("1")}));
    EXPECT_FALSE(connection.LastError().isEmpty());
    EXPECT_EQ(count(), 0);
}

TEST_F(DbTest, TransactionIsAllOrNothing) {
    const QString insert = QStringLiteral("INSERT INTO T (Kode) VALUES (?)");
    {
        db::Transaction transaction(connection);
        ASSERT_TRUE(transaction.IsActive());
        connection.Execute(insert, {QStringLiteral("a")});
        connection.Execute(insert, {QStringLiteral("b")});
    }  // not committed
    EXPECT_EQ(count(), 0);
    {
        db::Transaction transaction(connection);
        connection.Execute(insert, {QStringLiteral("a")});
        EXPECT_TRUE(transaction.Commit());
    }
    EXPECT_EQ(count(), 1);
}

// A failure carries SQLite's extended result code, by which a caller tells a table's rule that
// refuses one statement from a failure of the database itself.
TEST_F(DbTest, AFailureTellsARefusedValueFromAFailureOfTheDatabase) {
    ASSERT_TRUE(connection.Execute(QStringLiteral("CREATE TABLE N (Kode TEXT NOT NULL PRIMARY KEY, "
                                                  "Jumlah INTEGER CHECK (Jumlah > 0))")));
    ASSERT_TRUE(connection.Execute(QStringLiteral("INSERT INTO N VALUES ('a', 1)")));
    struct Case {
        const char* sql;
        int code;
        bool constraint, keyTaken, missing;
    };
    const Case cases[] = {
        {"INSERT INTO N VALUES ('a', 2)", SQLITE_CONSTRAINT_PRIMARYKEY, true, true, false},
        {"INSERT INTO N VALUES (NULL, 2)", SQLITE_CONSTRAINT_NOTNULL, true, false, true},
        {"INSERT INTO N VALUES ('b', 0)", SQLITE_CONSTRAINT_CHECK, true, false, false},
        {"INSERT INTO TidakAda VALUES (1)", SQLITE_ERROR, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        db::Query query = connection.Prepare(QString::fromLatin1(c.sql));
        EXPECT_FALSE(query.Exec());
        EXPECT_EQ(query.ErrorCode(), c.code);
        EXPECT_EQ(db::IsConstraintError(query.ErrorCode()), c.constraint);
        EXPECT_EQ(db::IsKeyTakenError(query.ErrorCode()), c.keyTaken);
        EXPECT_EQ(db::IsMissingValueError(query.ErrorCode()), c.missing);
        EXPECT_FALSE(connection.Execute(QString::fromLatin1(c.sql)));
        EXPECT_EQ(connection.ErrorCode(), c.code);
    }
    db::Query again = connection.Prepare(QStringLiteral("INSERT INTO N VALUES (?, 2)"), {QStringLiteral("a")});
    EXPECT_FALSE(again.Exec());
    ASSERT_TRUE(again.Rebind({QStringLiteral("c")}));
    EXPECT_EQ(again.ErrorCode(), SQLITE_OK);
    EXPECT_TRUE(again.Exec());

    // A file at the page limit it may not grow past (SQLite's own check, not a full disk) fails
    // as full: the database's failure, and SQLite may end the transaction by itself.
    db::Transaction transaction(connection);
    ASSERT_TRUE(connection.InTransaction());
    const int pages = connection.Scalar(QStringLiteral("PRAGMA page_count")).toInt();
    ASSERT_TRUE(connection.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
    EXPECT_FALSE(connection.Execute(QStringLiteral("CREATE TABLE Besar (Isi TEXT)")));
    EXPECT_EQ(connection.ErrorCode(), SQLITE_FULL);
    EXPECT_FALSE(db::IsConstraintError(connection.ErrorCode()));
}

// A commit another desk's lock refuses is rolled back, and the reason told is the commit's.
TEST_F(DbTest, ACommitThatFailsTellsItsOwnReason) {
    QString error;
    db::Connection otherDesk = db::Connection::FromHandle(db::OpenExistingFile(dir.filePath(QStringLiteral("t.db")), &error));
    ASSERT_TRUE(connection.Execute(QStringLiteral("PRAGMA busy_timeout = 20")));
    {
        db::Transaction transaction(connection);
        ASSERT_TRUE(connection.Execute(QStringLiteral("INSERT INTO T (Kode) VALUES ('a')")));
        ASSERT_TRUE(otherDesk.Execute(QStringLiteral("BEGIN")));
        ASSERT_EQ(otherDesk.Scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 0);
        EXPECT_FALSE(transaction.Commit());
        EXPECT_EQ(connection.ErrorCode() & 0xff, SQLITE_BUSY);
        EXPECT_EQ(connection.LastError(), QStringLiteral("database is locked"));
        EXPECT_FALSE(connection.InTransaction());
        ASSERT_TRUE(otherDesk.Execute(QStringLiteral("COMMIT")));
    }
    EXPECT_EQ(count(), 0);
}

// A write that fails on a full disk after SQLite has begun to write the file leaves the file
// as it was before the call returns: byte for byte, with no journal beside it that the next
// reader would have to play back. So a copy of the file taken while the failure is told is the
// file before the write. Each case fails at another point: while a transaction larger than the
// page cache spills it into the file, at a commit, in one statement without a transaction.
TEST(FailedWrite, AFullDiskLeavesTheFileAsItWasBeforeTheCallReturns) {
    const QString row = QStringLiteral("INSERT INTO T (Kode, Nama) VALUES (?, ?)");
    const QString name(1000, QLatin1Char('n'));
    struct Case {
        const char* name;
        qint64 freeBytes;
        std::function<bool(db::Connection&)> write;  // false when it failed
    };
    const Case cases[] = {
        {"a transaction larger than the cache", 512 * 1024,
         [&](db::Connection& c) {
             db::Transaction transaction(c);
             for (int i = 0; i < 4000; ++i)
                 if (!c.Execute(row, {QStringLiteral("b%1").arg(i), name})) return false;
             return transaction.Commit();
         }},
        {"a commit", 128 * 1024,
         [&](db::Connection& c) {
             db::Transaction transaction(c);
             // The rows there change in the file's own pages, and the new ones make it grow.
             if (!c.Execute(QStringLiteral("UPDATE T SET Nama = upper(Nama)"))) return false;
             for (int i = 0; i < 300; ++i)
                 if (!c.Execute(row, {QStringLiteral("b%1").arg(i), name})) return false;
             return transaction.Commit();
         }},
        {"one statement", 512 * 1024,
         [&](db::Connection& c) {
             return c.Execute(QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                 "INSERT INTO T (Kode, Nama) SELECT 'b' || i, zeroblob(1000) FROM n"));
         }},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("penuh%1.db").arg(++n));
        {
            QString error;
            db::Connection seed = db::Connection::FromHandle(db::CreateNewFile(path, &error));
            ASSERT_TRUE(seed.Execute(QStringLiteral("CREATE TABLE T (Kode TEXT PRIMARY KEY, Nama TEXT)")));
            for (int i = 0; i < 50; ++i) ASSERT_TRUE(seed.Execute(row, {QStringLiteral("a%1").arg(i), name}));
        }
        const QByteArray before = testing_support::FileBytes(path);
        testing_support::FullDisk disk(c.freeBytes);
        db::Connection connection = testing_support::OpenFile(path);

        const bool written = c.write(connection);
        const QByteArray after = testing_support::FileBytes(path);
        const bool hot = testing_support::HotJournalBeside(path);

        EXPECT_FALSE(written);
        EXPECT_GT(disk.RefusedWrites(), 0);
        EXPECT_TRUE(db::IsDiskFullError(connection.ErrorCode())) << connection.ErrorCode();
        EXPECT_EQ(connection.LastError(), QStringLiteral("database or disk is full"));
        EXPECT_FALSE(connection.InTransaction());
        EXPECT_TRUE(after == before) << "the file holds part of the write: " << after.size()
                                     << " bytes, " << before.size() << " before";
        EXPECT_FALSE(hot) << "a hot journal waits beside the file";
        EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 50);
    }
}

TEST_F(DbTest, APreparedStatementRunsAgainWithNewValues) {
    db::Query insert = connection.Prepare(QStringLiteral("INSERT INTO T (Kode, Jumlah) VALUES (?, ?)"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(insert.Rebind({QString::number(i), QString::number(i * 1000)}));
        ASSERT_TRUE(insert.Exec()) << insert.Error().toStdString();
    }
    ASSERT_TRUE(insert.Rebind({QStringLiteral("1"), QStringLiteral("dup")}));
    EXPECT_FALSE(insert.Exec());
    EXPECT_EQ(count(), 3);
}

// A write that fails keeps SQLite's own code beside its words, so that a key already taken (the
// one failure a clerk mends by typing another code) is told from a file that cannot be written.
TEST(WriteFailure, KeepsSqlitesCodeSoATakenKeyIsToldFromEveryOtherCause) {
    QTemporaryDir dir;
    db::Connection otherDesk;
    // The one of the database's own failures a code names; empty for none (a rule of a table).
    const auto databaseFailureOf = [](int code) {
        std::string kinds;
        if (db::IsDiskFullError(code)) kinds += "full";
        if (db::IsBusyError(code)) kinds += "busy";
        if (db::IsReadOnlyError(code)) kinds += "read-only";
        if (db::IsBrokenFileError(code)) kinds += "broken file";
        return kinds;
    };
    struct Case {
        const char* name;
        std::function<void(db::Connection&)> breakIt;
        QString kode, nama;
        int code;
        bool keyTaken;
        const char* databaseFailure;  // which of the database's own failures it is, if any
    };
    const Case cases[] = {
        {"the key in other letters", [](db::Connection&) {}, "a", "baru", SQLITE_CONSTRAINT_PRIMARYKEY, true, ""},
        {"a unique name", [](db::Connection&) {}, "B", "ada", SQLITE_CONSTRAINT_UNIQUE, true, ""},
        {"no key", [](db::Connection&) {}, QString(), "baru", SQLITE_CONSTRAINT_NOTNULL, false, ""},
        {"opened read-only",
         [](db::Connection& c) { ASSERT_TRUE(c.Execute(QStringLiteral("PRAGMA query_only = 1"))); },
         "B", "baru", SQLITE_READONLY, false, "read-only"},
        {"at the page limit it may not grow past",
         [](db::Connection& c) {
             const int pages = c.Scalar(QStringLiteral("PRAGMA page_count")).toInt();
             c.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
         },
         "B", QString(20000, QLatin1Char('x')), SQLITE_FULL, false, "full"},
        {"held by another desk",
         [&](db::Connection& c) {
             c.Execute(QStringLiteral("PRAGMA busy_timeout = 20"));
             otherDesk = db::Connection::FromHandle(db::OpenExistingFile(c.FilePath(), nullptr));
             ASSERT_TRUE(otherDesk.Execute(QStringLiteral("BEGIN IMMEDIATE")));
         },
         "B", "baru", SQLITE_BUSY, false, "busy"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        db::Connection connection = db::Connection::FromHandle(
            db::CreateNewFile(dir.filePath(QStringLiteral("%1.db").arg(++n)), &error));
        ASSERT_TRUE(connection.Execute(QStringLiteral(
            "CREATE TABLE T (Kode TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, Nama TEXT UNIQUE)")));
        ASSERT_TRUE(connection.Execute(QStringLiteral("INSERT INTO T VALUES ('A', 'ada')")));
        c.breakIt(connection);

        const QString insert = QStringLiteral("INSERT INTO T (Kode, Nama) VALUES (?, ?)");
        const QVariant kode = c.kode.isNull() ? QVariant() : QVariant(c.kode);
        EXPECT_FALSE(connection.Execute(insert, {kode, c.nama}));
        EXPECT_EQ(connection.ErrorCode(), c.code);
        EXPECT_EQ(db::IsKeyTakenError(connection.ErrorCode()), c.keyTaken);
        EXPECT_EQ(databaseFailureOf(connection.ErrorCode()), c.databaseFailure);
        EXPECT_FALSE(connection.LastError().isEmpty());
        db::Query query = connection.Prepare(insert, {kode, c.nama});
        EXPECT_FALSE(query.Exec());
        EXPECT_EQ(query.ErrorCode(), c.code);
        otherDesk = db::Connection();
    }
    db::Connection closed;
    EXPECT_FALSE(closed.Execute(QStringLiteral("DELETE FROM T")));
    EXPECT_NE(closed.ErrorCode(), 0) << "no database open is a failure too";
    EXPECT_FALSE(db::IsKeyTakenError(closed.ErrorCode()));
    EXPECT_EQ(databaseFailureOf(closed.ErrorCode()), std::string("broken file"));
}

// A backup copied back over the file while it is open: the open connection still holds the old
// file, which is no longer the database, and it can tell.
TEST(FileReplaced, TellsWhenTheFileAtThePathIsNoLongerTheOneOpen) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sekolah.db"));
    const QString backup = dir.filePath(QStringLiteral("cadangan.db"));
    db::Connection connection = db::Connection::FromHandle(db::CreateNewFile(path, nullptr));
    ASSERT_TRUE(connection.Execute(QStringLiteral("CREATE TABLE T (Kode TEXT PRIMARY KEY)")));
    db::Connection::FromHandle(db::CreateNewFile(backup, nullptr))
        .Execute(QStringLiteral("CREATE TABLE T (Kode TEXT PRIMARY KEY)"));
    EXPECT_FALSE(connection.FileReplaced());
    EXPECT_FALSE(db::Connection().FileReplaced()) << "nothing open, nothing replaced";

    ASSERT_EQ(std::rename(QFile::encodeName(backup).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_TRUE(connection.FileReplaced());
    EXPECT_FALSE(connection.Execute(QStringLiteral("INSERT INTO T VALUES ('a')")));
    EXPECT_EQ(connection.ErrorCode(), SQLITE_READONLY_DBMOVED);
    EXPECT_TRUE(connection.LastError().contains(QStringLiteral("replaced")))
        << connection.LastError().toStdString();

    db::Connection reopened = db::Connection::FromHandle(db::OpenExistingFile(path, nullptr));
    EXPECT_FALSE(reopened.FileReplaced());
    EXPECT_TRUE(reopened.Execute(QStringLiteral("INSERT INTO T VALUES ('a')")));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(reopened.FileReplaced()) << "a file deleted is no longer the database";
}

// The path as the program names it is what counts, through a link too: the link pointed at
// another file is a file replaced, though the file it pointed at before is still where it was.
TEST(FileReplaced, ALinkPointedAtAnotherFileIsAFileReplaced) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("2025.db"));
    const QString second = dir.filePath(QStringLiteral("2026.db"));
    const QString link = dir.filePath(QStringLiteral("sekolah.db"));
    for (const QString& path : {first, second})
        db::Connection::FromHandle(db::CreateNewFile(path, nullptr))
            .Execute(QStringLiteral("CREATE TABLE T (Kode TEXT PRIMARY KEY)"));
    ASSERT_TRUE(QFile::link(first, link));
    db::Connection connection;
    ASSERT_TRUE(connection.Open(QStringLiteral("DBQ=") + link, QString(), QString()));
    EXPECT_FALSE(connection.FileReplaced());
    ASSERT_TRUE(connection.OpenFile().has_value());

    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(second, link));
    EXPECT_TRUE(connection.FileReplaced());
    db::Connection reopened;
    ASSERT_TRUE(reopened.Open(QStringLiteral("DBQ=") + link, QString(), QString()));
    EXPECT_FALSE(reopened.FileReplaced());
    EXPECT_NE(reopened.OpenFile(), connection.OpenFile());
}

TEST(OpenExistingFile, NeverCreatesAndRefusesOtherFiles) {
    QTemporaryDir dir;
    QString error;
    const QString missing = dir.filePath(QStringLiteral("none.db"));
    EXPECT_FALSE(db::OpenExistingFile(missing, &error));
    EXPECT_FALSE(QFile::exists(missing));

    const QString text = dir.filePath(QStringLiteral("note.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("bukan database sama sekali, hanya teks yang cukup panjang untuk dibaca\n");
    file.close();
    EXPECT_FALSE(db::OpenExistingFile(text, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(db::OpenExistingFile(dir.path(), &error)) << "a folder is not a database";
    EXPECT_FALSE(db::OpenExistingFile(QString(), &error));
}

// An opening tells why it failed by SQLite's code: a file another program holds is busy (and,
// asked to, the opening waits for it only a moment), anything else is no busy file. Opened, the
// connection waits the whole busy timeout again.
TEST_F(DbTest, AnOpeningTellsAHeldFileByItsCodeAndWaitsAsLongAsAsked) {
    const QString path = dir.filePath(QStringLiteral("t.db"));
    const QString text = dir.filePath(QStringLiteral("note.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    const auto connectionString = [](const QString& file) {
        return QStringLiteral("DBQ=") + file + QStringLiteral(";Driver={x}");
    };
    ASSERT_TRUE(connection.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    struct Case {
        const char* what;
        QString file;
        bool busy;
    } cases[] = {
        {"held", path, true},
        {"no database", text, false},
        {"missing", dir.filePath(QStringLiteral("none.db")), false},
    };
    for (const Case& c : cases) {
        db::Connection opened;
        // What the opening waits, as SQLite asked to sleep: at most the moment asked for, not the
        // busy timeout, and for a held file all of it.
        testing_support::RecordedSleeps sleeps;
        EXPECT_FALSE(opened.Open(connectionString(c.file), {}, {}, 100)) << c.what;
        EXPECT_LE(sleeps.SleptMs(), 100) << c.what;
        if (c.busy) {
            EXPECT_GT(sleeps.SleptMs(), 50) << c.what;
        }
        EXPECT_EQ(db::IsBusyError(opened.ErrorCode()), c.busy) << c.what;
        EXPECT_NE(opened.ErrorCode(), 0) << c.what;
        EXPECT_FALSE(opened.LastError().isEmpty()) << c.what;
    }
    ASSERT_TRUE(connection.Execute(QStringLiteral("COMMIT")));
    db::Connection opened;
    ASSERT_TRUE(opened.Open(connectionString(path), {}, {}, 100));
    EXPECT_EQ(opened.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 5000);
}

TEST_F(DbTest, ColumnsAreFoundByNameInAnyCaseAndTheFirstOfTwoNamesakesWins) {
    ASSERT_TRUE(connection.Execute(QStringLiteral("INSERT INTO T (Kode, Nama, Jumlah) VALUES "
                                                  "('K1', 'Ani', '100')")));
    // Nama and NAMA name two columns; a name asks for the first of them, whatever was read
    // before it.
    db::Query row = connection.Prepare(
        QStringLiteral("SELECT Nama, Kode, Jumlah AS NAMA, Jumlah FROM T"));
    ASSERT_TRUE(row.Next());
    struct Case {
        const char* name;
        int index;
    } lookups[] = {
        {"Kode", 1}, {"NAMA", 0}, {"Jumlah", 3}, {"nama", 0}, {"kode", 1},
        {"Jumlah", 3}, {"Jumlah", 3}, {"TidakAda", -1}, {"", -1}, {"Kode", 1},
    };
    for (const Case& c : lookups) {
        EXPECT_EQ(row.ColumnIndex(c.name), c.index) << c.name;
        EXPECT_EQ(row.ColumnIndex(QString::fromUtf8(c.name)), c.index) << c.name;
    }
    EXPECT_EQ(row.ColumnIndex(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(row.Text("NAMA"), QStringLiteral("Ani"));
    EXPECT_EQ(row.Text(QStringLiteral("jumlah")), QStringLiteral("100"));
    EXPECT_FALSE(row.Value("TidakAda").isValid());
    EXPECT_TRUE(row.Text(7).isNull());
    EXPECT_TRUE(row.Text(-1).isNull());
}

TEST_F(DbTest, EachKindOfValueReadsAsTheTextItHolds) {
    ASSERT_TRUE(connection.Execute(
        QStringLiteral("INSERT INTO T (Kode, Nama, Jumlah, Tanggal) VALUES (?, ?, ?, ?)"),
        {QStringLiteral("blob"), QByteArray("ABC"), 1.5, 45123.5}));
    ASSERT_TRUE(connection.Execute(
        QStringLiteral("INSERT INTO T (Kode, Nama, Jumlah, Tanggal) VALUES (?, ?, ?, ?)"),
        {QStringLiteral("null"), QVariant(), 7, 45000.0}));
    struct Case {
        const char* sql;
        QStringList texts;  // one per row; a null QString for a null cell
    } cases[] = {
        // Numbers put into a text column are stored as text; a blob stays a blob.
        {"SELECT Nama FROM T ORDER BY Kode", {"ABC", QString()}},
        {"SELECT Jumlah FROM T ORDER BY Kode", {"1.5", "7"}},
        // A date column keeps numbers as numbers; a whole one is stored as an integer.
        {"SELECT Tanggal FROM T ORDER BY Kode", {"45123.5", "45000"}},
        {"SELECT 250000.0, NULL, 42, x'414243'", {"250000"}},
        // The declared type of a compound's first part says nothing of the second part's values.
        {"SELECT Nama FROM T WHERE Kode = 'blob' UNION ALL SELECT 250000.0",
         {"ABC", "250000"}},
    };
    for (const Case& c : cases) {
        db::Query query = connection.Prepare(QString::fromUtf8(c.sql));
        QStringList texts;
        while (query.Next()) texts << query.Text(0);
        EXPECT_EQ(texts, c.texts) << c.sql;
        for (int i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(texts.value(i).isNull(), c.texts[i].isNull()) << c.sql << " row " << i;
    }
    db::Query kinds = connection.Prepare(QStringLiteral("SELECT 250000.0, NULL, 42, x'414243'"));
    ASSERT_TRUE(kinds.Next());
    EXPECT_EQ(kinds.Value(0).typeId(), QMetaType::Double);
    EXPECT_TRUE(kinds.Value(1).isNull());
    EXPECT_TRUE(kinds.Text(1).isNull());
    EXPECT_EQ(kinds.Text(2), QStringLiteral("42"));
    EXPECT_EQ(kinds.Value(2).toLongLong(), 42);
    EXPECT_EQ(kinds.Value(3).toByteArray(), QByteArray("ABC"));
    EXPECT_EQ(kinds.Text(3), QStringLiteral("ABC"));
}

TEST_F(DbTest, StatementsAreKeptForReuseAndEachLiveQueryHasItsOwn) {
    const QString insert = QStringLiteral("INSERT INTO T (Kode) VALUES (?)");
    const int before = preparedStatements();
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(connection.Execute(insert, {QString::number(i)}));
    EXPECT_EQ(preparedStatements(), before + 1) << "the insert is prepared once";

    // Two walks over the same statement text at once do not disturb each other.
    const QString all = QStringLiteral("SELECT Kode FROM T ORDER BY Kode");
    int pairs = 0;
    db::Query outer = connection.Prepare(all);
    while (outer.Next()) {
        db::Query inner = connection.Prepare(all);
        while (inner.Next()) ++pairs;
        EXPECT_EQ(outer.ColumnCount(), 1);
    }
    EXPECT_EQ(pairs, 50 * 50);

    // A statement given back holds no lock: the table can be dropped at once.
    {
        db::Query partly = connection.Prepare(all);
        ASSERT_TRUE(partly.Next());
    }
    EXPECT_EQ(connection.Scalar(all).toString(), QStringLiteral("0"));
    EXPECT_TRUE(connection.Execute(QStringLiteral("DROP TABLE T"))) << connection.LastError().toStdString();

    // Many different statements do not pile up.
    for (int i = 0; i < 200; ++i)
        connection.Scalar(QStringLiteral("SELECT %1").arg(i));
    EXPECT_LT(preparedStatements(), 100);
}

TEST_F(DbTest, AKeptStatementSeesTheTableAsItIsNow) {
    const QString all = QStringLiteral("SELECT * FROM T");
    ASSERT_TRUE(connection.Execute(QStringLiteral("INSERT INTO T (Kode) VALUES ('a')")));
    { db::Query first = connection.Prepare(all); }
    ASSERT_TRUE(connection.Execute(QStringLiteral("ALTER TABLE T ADD COLUMN Baru TEXT")));
    {
        db::Query again = connection.Prepare(all);
        EXPECT_EQ(again.ColumnCount(), 5);
        EXPECT_TRUE(again.HasColumn("baru"));
        ASSERT_TRUE(again.Next());
        EXPECT_EQ(again.Text("Kode"), QStringLiteral("a"));
    }
    // A change undone by a rollback is forgotten too.
    {
        db::Transaction transaction(connection);
        ASSERT_TRUE(connection.Execute(QStringLiteral("ALTER TABLE T ADD COLUMN Sementara TEXT")));
        EXPECT_EQ(connection.Prepare(all).ColumnCount(), 6);
    }
    db::Query afterRollback = connection.Prepare(all);
    EXPECT_EQ(afterRollback.ColumnCount(), 5);
    EXPECT_FALSE(afterRollback.HasColumn("Sementara"));
}

// A live statement run again after another program swapped one column for another (the count
// the same) finds each value under its own name: none under a name the table no longer has.
TEST_F(DbTest, AStatementRunAgainAfterAColumnWasSwappedReadsTheNewNames) {
    ASSERT_TRUE(connection.Execute(QStringLiteral("INSERT INTO T (Kode, Nama) VALUES ('a', 'Ani')")));
    db::Query rows = connection.Prepare(QStringLiteral("SELECT * FROM T WHERE Kode = ?"), {QStringLiteral("a")});
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Text("Nama"), QStringLiteral("Ani"));
    EXPECT_FALSE(rows.Next());  // the run ends, and its read of the file with it

    QString error;
    db::Connection other =
        db::Connection::FromHandle(db::OpenExistingFile(dir.filePath(QStringLiteral("t.db")), &error));
    ASSERT_TRUE(other.IsOpen());
    ASSERT_TRUE(other.Execute(QStringLiteral("ALTER TABLE T DROP COLUMN Nama")));
    ASSERT_TRUE(other.Execute(QStringLiteral("ALTER TABLE T ADD COLUMN Alamat TEXT")));
    ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE T SET Alamat = 'Jl. Mawar'")));

    ASSERT_TRUE(rows.Rebind({QStringLiteral("a")}));
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.ColumnCount(), 4);
    EXPECT_FALSE(rows.HasColumn("Nama"));
    EXPECT_TRUE(rows.Value("Nama").isNull());
    EXPECT_EQ(rows.Text("Alamat"), QStringLiteral("Jl. Mawar"));
    EXPECT_EQ(rows.Text("Kode"), QStringLiteral("a"));
}

TEST(DateText, WritesIsoTextForEveryYearItCan) {
    struct Case {
        QDateTime moment;
        const char* date;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), "2026-03-04", "2026-03-04 05:06:07"},
        {QDateTime(QDate(1, 1, 1), QTime(0, 0)), "0001-01-01", "0001-01-01 00:00:00"},
        {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)), "9999-12-31", "9999-12-31 23:59:59"},
        {QDateTime(), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db::DateText(c.moment.date()), QString::fromLatin1(c.date)) << c.date;
        EXPECT_EQ(db::MomentText(c.moment), QString::fromLatin1(c.text)) << c.text;
        if (c.moment.isValid()) {
            EXPECT_EQ(db::ParseMoment(db::MomentText(c.moment)), c.moment);
        }
    }
}

namespace {

// The reading of stored dates before the two stored forms were read by hand: the pattern parsers
// on the trimmed text.
QDateTime readByPattern(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QDateTime) return stored.toDateTime();
    if (stored.typeId() == QMetaType::QDate) return stored.toDate().startOfDay();
    const QString text = stored.toString().trimmed();
    QDateTime moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!moment.isValid()) {
        const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid() && text.size() == 10) moment = date.startOfDay();
    }
    return moment;
}

// Runs with the local time zone named by TZ (null: the machine's own), and puts it back after.
class LocalZone {
public:
    explicit LocalZone(const char* zone) {
        if (const char* now = std::getenv("TZ")) saved_ = now;
        had_ = std::getenv("TZ") != nullptr;
        zone ? setenv("TZ", zone, 1) : unsetenv("TZ");
        tzset();
    }
    ~LocalZone() {
        had_ ? setenv("TZ", saved_.c_str(), 1) : unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool had_ = false;
};

}  // namespace

// Every stored value is read as the pattern parsers read it, in zones with and without clock
// changes (Berlin skips 02:00-03:00 on 2024-03-31 and runs 02:00-03:00 twice on 2024-10-27; Sao
// Paulo skipped the midnight of 2018-11-04; Jakarta has had no change since 1964). Only the two
// stored forms, exactly, are read by hand; a reader of many rows gives the same date and time.
TEST_F(DbTest, StoredDatesReadAsThePatternParsersReadThem) {
    struct Case {
        QVariant stored;
        bool byHand;  // one of the two stored forms, exactly, with a valid date and time
    };
    const QVariant null;
    const std::vector<Case> cases = {
        {QString("2026-03-04"), true},
        {QString("2026-03-04 05:06:07"), true},
        {QString("2026-03-04 00:00:00"), true},
        {QString("2026-12-31 23:59:59"), true},
        {QString("0001-01-01"), true},
        {QString("9999-12-31 23:59:59"), true},
        {QString("2024-02-29"), true},
        {QString("2000-02-29 12:00:00"), true},
        {QString("2023-02-29"), false},
        {QString("1900-02-29"), false},
        {QString("2026-13-01"), false},
        {QString("2026-00-10"), false},
        {QString("2026-04-31"), false},
        {QString("2026-04-00 10:00:00"), false},
        {QString("0000-01-01"), false},
        {QString("2026-03-04 24:00:00"), false},
        {QString("2026-03-04 23:60:00"), false},
        {QString("2026-03-04 23:59:60"), false},
        {QString(" 2026-03-04"), false},
        {QString("2026-03-04 "), false},
        {QString("\t2026-03-04 05:06:07\n"), false},
        {QString("2026/03/04"), false},
        {QString("2026-03-04T05:06:07"), false},
        {QString("2026-03-04 05.06.07"), false},
        {QString("2026-03-04  5:06:07"), false},
        {QString("2026-3-4"), false},
        {QString("2026-03-4 05:06:07"), false},
        {QString("2026-03-04 05:06"), false},
        {QString("26-03-04"), false},
        {QString("2026-03-04x"), false},
        {QString("2026-03-045"), false},
        {QString("2026-03-04 05:06:07.5"), false},
        {QString("+026-03-04"), false},
        {QString::fromUtf8("２０２６-03-04"), false},
        {QString("2024-03-31 02:30:00"), true},
        {QString("2024-03-31 03:30:00"), true},
        {QString("2024-03-31"), true},
        {QString("2024-10-27 02:30:00"), true},
        {QString("2018-11-04"), true},
        {QString("2018-11-04 00:30:00"), true},
        {QString("2018-11-04 12:00:00"), true},
        {QString("1948-05-01 00:10:00"), true},
        {QString(""), false},
        {QString("bukan tanggal"), false},
        {null, false},
        {qlonglong(20260304), false},
        {QDate(2026, 3, 4), false},
        {QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), false},
    };
    ASSERT_TRUE(connection.Execute(QStringLiteral("CREATE TABLE Tanggalan (Teks TEXT, Nilai)")));
    for (const Case& c : cases)
        ASSERT_TRUE(connection.Execute(QStringLiteral("INSERT INTO Tanggalan VALUES (?, ?)"),
                                       {c.stored, c.stored}));

    // UTC before Berlin: what a reader learnt of a day under one zone is not taken for another.
    for (const char* zone : {static_cast<const char*>(nullptr), "UTC", "Europe/Berlin",
                             "America/Sao_Paulo", "Asia/Jakarta"}) {
        LocalZone local(zone);
        const std::string where = zone ? zone : "the machine's own zone";
        for (const Case& c : cases) {
            const std::string what = c.stored.toString().toStdString() + " in " + where;
            const QDateTime expected = readByPattern(c.stored);
            const QDateTime read = db::ParseMoment(c.stored);
            ASSERT_EQ(read.isValid(), expected.isValid()) << what;
            if (expected.isValid()) {
                EXPECT_EQ(read, expected) << what;
                EXPECT_EQ(read.date(), expected.date()) << what;
                EXPECT_EQ(read.time(), expected.time()) << what;
                EXPECT_EQ(read.offsetFromUtc(), expected.offsetFromUtc()) << what;
                EXPECT_EQ(read.timeSpec(), expected.timeSpec()) << what;
            }
            if (c.stored.typeId() == QMetaType::QString) {
                const std::optional<db::IsoMoment> byHand = db::ReadIsoMoment(c.stored.toString());
                EXPECT_EQ(byHand.has_value(), c.byHand) << what;
                EXPECT_EQ(db::ReadIsoMoment(QByteArrayView(c.stored.toString().toUtf8())).has_value(),
                          c.byHand)
                    << what;
            }
        }
        // The same through a reader of many rows, from a text column and from one of any kind.
        db::MomentReader reader;
        db::Query rows = connection.Prepare(QStringLiteral("SELECT Teks, Nilai FROM Tanggalan ORDER BY rowid"));
        for (const Case& c : cases) {
            ASSERT_TRUE(rows.Next());
            for (int column : {0, 1}) {
                const std::string what = c.stored.toString().toStdString() + " in " + where +
                                         (column ? ", any kind" : ", text");
                const QDateTime expected = readByPattern(rows.Value(column));
                QDate date;
                QTime time;
                ASSERT_EQ(reader.Read(rows, column, &date, &time), expected.isValid()) << what;
                if (!expected.isValid()) continue;
                EXPECT_EQ(date, expected.date()) << what;
                EXPECT_EQ(time, expected.time()) << what;
            }
        }
    }
}
