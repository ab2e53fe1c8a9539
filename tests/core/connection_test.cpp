// Opening the database: the connection strings, the password of each attempt, the order of the
// attempts, and where the database path is remembered.

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include "core/connection.h"
#include "core/globals.h"
#include "core/read_retry.h"
#include "tests/support/fixtures.h"
#include "tests/support/held_clock.h"

using namespace testing_support;

namespace {

// The passwords the three attempts are expected to use, compared as they stand.
const QString kPasswordMdb = QStringLiteral("melon kutari");
const QString kPasswordOther = QStringLiteral("^;(<%!+>)@#Q.Pelvido");
const QString kPasswordThird = QStringLiteral("58!&%)19kw!&%)3*^!&%");

// Driver A names both .mdb and .accdb; driver B names only .mdb. Both end with a lone double
// quote.
const QString kDriverA = QStringLiteral(
    ";Driver={Microsoft Access Driver (*.mdb, *.accdb)};DriverId=25;FIL=MS Access;FILEDSN=;"
    "MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;SafeTransactions=0;Threads=3;UID=admin;"
    "UserCommitSync=Yes;\"");
const QString kDriverB = QStringLiteral(
    ";Driver={Microsoft Access Driver (*.mdb)};DriverId=25;FIL=MS Access;FILEDSN=;"
    "MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;SafeTransactions=0;Threads=3;UID=admin;"
    "UserCommitSync=Yes;\"");
// The database path is written straight after DBQ= with nothing escaped.
const QString kPrefix = QStringLiteral(
    "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=DBQ=");

// WriteOnly truncates, so each case overwrites the whole ini file.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that cannot be opened reads as an empty array.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The path is trimmed of spaces only, and its last three characters are compared with "mdb"
// without regard to case. A match gives kPasswordMdb; anything else, including "", "db" or a
// trailing tab, gives kPasswordOther.
TEST(FirstAttemptPassword, ChosenByTheLastThreeLettersOfThePath) {
    struct Case {
        const char* path;
        QString password;
    } cases[] = {
        {"C:\\data\\sekolah.mdb", kPasswordMdb},
        {"/data/SEKOLAH.MDB", kPasswordMdb},
        {"/data/sekolah.MdB  ", kPasswordMdb},  // blanks around the path do not count
        {"/data/sekolah.mdb\t", kPasswordOther},  // a tab does
        {"/data/sekolah.accdb", kPasswordOther},
        {"/data/sekolah.db", kPasswordOther},
        {"db", kPasswordOther},
        {"", kPasswordOther},
        {"mdb", kPasswordMdb},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::FirstAttemptPassword(QString::fromLatin1(c.path)), c.password) << c.path;
}

// The string is prefix + path + driver tail, with the path's leading blank kept. An empty path
// leaves prefix + tail.
TEST(BuildConnectionString, PathGoesInUnchangedAndTheStringEndsWithALoneQuote) {
    EXPECT_EQ(core::BuildConnectionString(QStringLiteral(" /a b/x.mdb"), core::DriverPart::A),
              kPrefix + QStringLiteral(" /a b/x.mdb") + kDriverA);
    EXPECT_EQ(core::BuildConnectionString(QString(), core::DriverPart::B), kPrefix + kDriverB);
}

class DatabaseIni : public ::testing::Test {
protected:
    CleanGlobals globals;
    RecordedProcess process;
    // ini() names database.ini among the files the recorded process gives.
    QString ini() const { return process.file(QStringLiteral("database.ini")); }
};

// The file's items are split at line ends and unquoted commas, and the last item wins. For
// example, "/data/sekolah, cabang.db" yields "cabang.db". Quotes keep commas inside one item, a
// doubled quote inside stands for one quote, and spaces outside or inside the quotes are trimmed
// while tabs stay.
TEST_F(DatabaseIni, ReadsTheLastItemTrimmed) {
    struct Case {
        const char* content;
        const char* expected;
    } cases[] = {
        {"/data/sekolah.db\r\n", "/data/sekolah.db"},
        {"   /data/sekolah.db   \r\n", "/data/sekolah.db"},
        {"/data/lama.db\r\n/data/baru.db\r\n", "/data/baru.db"},
        {"/data/a.db,/data/b.db", "/data/b.db"},
        {"/data/sekolah, cabang.db\r\n", "cabang.db"},  // unquoted comma splits the path
        {"\"/data/sekolah, cabang.db\"\r\n", "/data/sekolah, cabang.db"},
        {"  \"  /data/x.db \"  ", "/data/x.db"},
        {"/data/unix-ends.db\n", "/data/unix-ends.db"},
        {" \t/data/tab.db\t \r\n", "\t/data/tab.db\t"},  // blanks are trimmed, tabs kept
        {"\"/data/\"\"kutip\"\", cabang.db\"\r\n", "/data/\"kutip\", cabang.db"},
    };
    for (const Case& c : cases) {
        writeFile(ini(), c.content);
        // Setting "before" first proves each case wrote the path rather than left it.
        core::DatabasePath = QStringLiteral("before");
        core::LoadDatabaseLocation();
        EXPECT_EQ(core::DatabasePath, QString::fromUtf8(c.expected)) << c.content;
    }
}

// A missing file and an empty one both leave DatabasePath untouched.
TEST_F(DatabaseIni, MissingOrEmptyFileLeavesThePathAsItWas) {
    core::DatabasePath = QStringLiteral("/kept.db");
    core::LoadDatabaseLocation();
    EXPECT_EQ(core::DatabasePath, QStringLiteral("/kept.db"));

    writeFile(ini(), "");
    core::LoadDatabaseLocation();
    EXPECT_EQ(core::DatabasePath, QStringLiteral("/kept.db"));
}

// Saving and loading must round-trip any path, including ones with commas, quotes, doubled quotes
// and a line break inside.
TEST_F(DatabaseIni, SavedPathReadsBackWholeWhateverCommasQuotesOrLineEndsItHolds) {
    for (const char* path : {"/data/sekolah.db", "/data/sekolah, cabang/x.db", "/data/a b/c.db",
                             "/data/\"kutip\"/x.db", "/data/sekolah, \"cabang\"/x.db",
                             "\"/awal, dan akhir\"", "/data/a\"\",\"b.db", "/data/baris\nbaru/x.db"}) {
        core::DatabasePath = QString::fromUtf8(path);
        core::SaveDatabaseLocation();
        core::DatabasePath.clear();
        core::LoadDatabaseLocation();
        EXPECT_EQ(core::DatabasePath, QString::fromUtf8(path));
    }
}

// A plain path is written bare with CRLF. A comma makes the saver quote it, and its quotes are
// doubled: /data/"a",b.db becomes "/data/""a"",b.db".
TEST_F(DatabaseIni, AnOrdinaryPathIsOnePlainLine) {
    core::DatabasePath = QStringLiteral("/data/sekolah.db");
    core::SaveDatabaseLocation();
    EXPECT_EQ(readFile(ini()), QByteArray("/data/sekolah.db\r\n"));

    core::DatabasePath = QStringLiteral("/data/a,b.db");
    core::SaveDatabaseLocation();
    EXPECT_EQ(readFile(ini()), QByteArray("\"/data/a,b.db\"\r\n"));

    core::DatabasePath = QStringLiteral("/data/\"a\",b.db");
    core::SaveDatabaseLocation();
    EXPECT_EQ(readFile(ini()), QByteArray("\"/data/\"\"a\"\",b.db\"\r\n"));
}

class OpenConnectionTest : public ::testing::Test {
protected:
    CleanGlobals globals;
    RecordedProcess process;
    // Every test here gets a real database file at sekolah.db.
    QString database = MakeDatabase(process.file(QStringLiteral("sekolah.db")));
};

// A .db path tries kPasswordOther first, as user admin. On success the working string, with driver
// A, stays in ConnectionString.
TEST_F(OpenConnectionTest, FirstAttemptOpensAGoodFile) {
    RecordedOpener opener;
    core::DatabasePath = database;
    ASSERT_TRUE(core::OpenConnection());
    EXPECT_TRUE(core::Conn.IsOpen());
    ASSERT_EQ(opener.attempts().size(), 1u);
    EXPECT_EQ(opener.attempts()[0].password, kPasswordOther);
    EXPECT_EQ(opener.attempts()[0].user, QStringLiteral("admin"));
    EXPECT_EQ(core::ConnectionString, kPrefix + database + kDriverA);
    EXPECT_EQ(core::DatabaseUser, QStringLiteral("admin"));
}

// One failed attempt makes the second run with the .mdb password and driver B, and
// ConnectionString then holds the string that worked.
TEST_F(OpenConnectionTest, AttemptsRunInOrderAndTheWorkingStringIsKept) {
    RecordedOpener opener(/*failures=*/1);
    core::DatabasePath = database;
    ASSERT_TRUE(core::OpenConnection());
    ASSERT_EQ(opener.attempts().size(), 2u);
    EXPECT_TRUE(opener.attempts()[0].connectionString.endsWith(kDriverA));
    EXPECT_EQ(opener.attempts()[1].password, kPasswordMdb);
    EXPECT_EQ(core::ConnectionString, kPrefix + database + kDriverB);
}

TEST_F(OpenConnectionTest, ThirdAttemptUsesTheLastPassword) {
    RecordedOpener opener(/*failures=*/2);
    core::DatabasePath = database;
    ASSERT_TRUE(core::OpenConnection());
    ASSERT_EQ(opener.attempts().size(), 3u);
    EXPECT_EQ(opener.attempts()[2].password, kPasswordThird);
}

// After three failures Conn is closed and ConnectionString keeps the last attempt's string, which
// uses driver B.
TEST_F(OpenConnectionTest, AllAttemptsFailingLeavesConnClosedWithTheThirdString) {
    RecordedOpener opener(/*failures=*/3);
    core::DatabasePath = database;
    EXPECT_FALSE(core::OpenConnection());
    EXPECT_FALSE(core::Conn.IsOpen());
    EXPECT_EQ(opener.attempts().size(), 3u);
    EXPECT_EQ(core::ConnectionString, kPrefix + database + kDriverB);
}

// Even an empty path goes through all three attempts; the first string is prefix + driver A.
TEST_F(OpenConnectionTest, EmptyPathStillRunsAllThreeAttempts) {
    RecordedOpener opener;
    EXPECT_FALSE(core::OpenConnection());
    ASSERT_EQ(opener.attempts().size(), 3u);
    EXPECT_EQ(opener.attempts()[0].connectionString, kPrefix + kDriverA);
}

// Opening must not create a missing file or alter a non-database file. An empty file, however,
// opens as a new database.
TEST_F(OpenConnectionTest, MissingFileIsNotCreatedAndOtherFilesAreRefused) {
    const QString missing = process.file(QStringLiteral("tidak-ada.db"));
    core::DatabasePath = missing;
    EXPECT_FALSE(core::OpenConnection());
    EXPECT_FALSE(QFile::exists(missing));

    const QString text = process.file(QStringLiteral("catatan.txt"));
    writeFile(text, "Ini bukan database, hanya catatan biasa.\n");
    core::DatabasePath = text;
    EXPECT_FALSE(core::OpenConnection());
    EXPECT_EQ(readFile(text), QByteArray("Ini bukan database, hanya catatan biasa.\n"));

    const QString empty = process.file(QStringLiteral("kosong.db"));
    writeFile(empty, "");
    core::DatabasePath = empty;
    EXPECT_TRUE(core::OpenConnection()) << "an empty file is a new, empty database";
}

// A prepared query keeps its own connection. After a failed reopening with no path, it still steps
// to a row.
TEST_F(OpenConnectionTest, AQueryKeepsItsConnectionWhenConnIsReplaced) {
    core::DatabasePath = database;
    ASSERT_TRUE(core::OpenConnection());
    db::Query query = core::Conn.Prepare(QStringLiteral("SELECT Kode FROM MasterStatus"));
    core::DatabasePath.clear();
    EXPECT_FALSE(core::OpenConnection());
    EXPECT_TRUE(query.Next());
}

namespace {

// What the windows run on load keeps an open connection on the same file, so that a read still
// in progress on it does not stand in the way of their writes; any other state opens anew.
TEST_F(OpenConnectionTest, UnlessOpenKeepsTheConnectionOnTheSameFileOnly) {
    // A second file, so that a change of path can be seen.
    const QString other = MakeDatabase(process.file(QStringLiteral("lain.db")));
    RecordedOpener opener;
    core::DatabasePath = database;
    ASSERT_TRUE(core::OpenConnectionUnlessOpen());
    EXPECT_EQ(opener.attempts().size(), 1u);
    ASSERT_TRUE(core::OpenConnectionUnlessOpen());
    EXPECT_EQ(opener.attempts().size(), 1u) << "open on the same file: kept";

    core::DatabasePath = other;
    ASSERT_TRUE(core::OpenConnectionUnlessOpen());
    EXPECT_EQ(opener.attempts().size(), 2u) << "another file: opened anew";
    EXPECT_EQ(core::ConnectionString, kPrefix + other + kDriverA);

    // A closed Conn is always opened anew, whatever the path.
    core::Conn = db::Connection();
    ASSERT_TRUE(core::OpenConnectionUnlessOpen());
    EXPECT_EQ(opener.attempts().size(), 3u) << "closed: opened anew";
}

// A backup copied back by hand over the open file: the next window to open finds Conn on a file
// that is no longer the database, and opens the one now at the path.
TEST_F(OpenConnectionTest, UnlessOpenOpensAFileReplacedUnderTheConnectionAnew) {
    // Made first: making a database leaves Conn closed.
    const QString backup = MakeDatabase(process.file(QStringLiteral("cadangan.db")));
    core::DatabasePath = database;
    ASSERT_TRUE(core::OpenConnectionUnlessOpen());
    ASSERT_TRUE(QFile::remove(database));
    ASSERT_TRUE(QFile::rename(backup, database));
    // The write through the connection left on the replaced file is expected to fail.
    EXPECT_FALSE(core::Conn.Execute(QStringLiteral("INSERT INTO MasterTA (Kode) VALUES ('lama')")));

    RecordedOpener opener;
    ASSERT_TRUE(core::OpenConnectionUnlessOpen());
    EXPECT_EQ(opener.attempts().size(), 1u);
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("INSERT INTO MasterTA (Kode) VALUES ('baru')")));
    // A separate connection confirms the write landed in the file now at the path.
    EXPECT_EQ(OpenFile(database).Scalar(QStringLiteral("SELECT Kode FROM MasterTA")).toString(),
              QStringLiteral("baru"));
    ASSERT_TRUE(core::OpenConnectionUnlessOpen());
    EXPECT_EQ(opener.attempts().size(), 1u) << "the file now open is kept";
}

// A re-opening that meets a file another program holds: the connection open on that very file is
// kept; one on a file since replaced (a backup put back) is not, and the connection is left
// closed, saying why, until a read made again by itself opens it once the file is free.
TEST_F(OpenConnectionTest, AReopeningThatMeetsAHeldFileKeepsTheConnectionOnThatFileOnly) {
    // While another program holds the file, OpenConnection fails as Busy with either wait. Conn
    // keeps the same handle and string and still counts as open on the database.
    ShortWaits shortWaits;
    // Made first: making a database leaves Conn closed.
    const QString backup = MakeDatabase(process.file(QStringLiteral("cadangan.db")));
    core::DatabasePath = database;
    ASSERT_TRUE(core::OpenConnection());
    // The handle pointer is compared to prove the very same connection was kept.
    const std::shared_ptr<db::Handle> before = core::Conn.handle();
    const QString connectionString = core::ConnectionString;
    {
        db::Connection otherProgram = OpenFile(database);
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        for (core::OpeningWait wait : {core::OpeningWait::BusyTimeout, core::OpeningWait::Moment}) {
            core::ReadFailure why;
            EXPECT_FALSE(core::OpenConnection(wait, &why));
            EXPECT_TRUE(why.Busy());
            EXPECT_EQ(core::Conn.handle(), before) << "the connection open before is kept";
            EXPECT_EQ(core::ConnectionString, connectionString);
            EXPECT_TRUE(core::ConnectionOpenOnDatabase());
        }
    }

    ASSERT_TRUE(QFile::remove(database));
    ASSERT_TRUE(QFile::rename(backup, database));
    HeldClock clock;
    int reads = 0;
    bool openAtRead = false;
    // The retried read counts its runs and records whether Conn was open when it ran.
    core::ReadRetry retry([&] {
        ++reads;
        openAtRead = core::Conn.IsOpen();
    });
    db::Connection otherProgram = OpenFile(database);
    ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    // With the file replaced and held, Conn is closed, and reads on it report a busy error code.
    EXPECT_FALSE(core::OpenConnectionUnlessOpen(core::OpeningWait::Moment));
    ASSERT_FALSE(core::Conn.IsOpen()) << "the file open before is no longer the database";
    const db::Query read = core::Conn.Prepare(QStringLiteral("SELECT * FROM MASTERUSER"));
    EXPECT_TRUE(db::IsBusyError(read.ErrorCode())) << "its reads say why it is not open";

    retry.Start();
    // After clock.Retry the retried read has run once; the file is still held, so Conn was closed
    // at that read.
    clock.Retry();
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(openAtRead) << "still held";
    // Replacing otherProgram with a default Connection ends its exclusive hold.
    otherProgram = db::Connection();
    retry.Start();
    clock.Retry();
    EXPECT_EQ(reads, 2);
    // The next retry found the file free and opened Conn before its read ran.
    EXPECT_TRUE(openAtRead) << "opened again before the read made again";
    EXPECT_TRUE(core::ConnectionOpenOnDatabase());
}

// The check every read the program makes on its own makes first. The file at the path still the
// one open: nothing is opened. A backup put back: Conn is opened anew in place, so that a copy of
// it handed on before (as a list keeps one) reads the new file at once, and the windows are told
// once the program is idle. Held by another program: Conn is left closed, saying so, and a read
// made again by itself opens it. Another connection, or Conn inside a transaction, is left alone.
TEST_F(OpenConnectionTest, TheCheckBeforeAnOwnReadOpensAFilePutBackInPlace) {
    ShortWaits shortWaits;
    // backupWith makes a database holding one MasterTA row whose Kode is the given year, so each
    // file can be told apart.
    const auto backupWith = [&](const char* year) {
        const QString backup = MakeDatabase(process.file(QString::fromLatin1(year) + QStringLiteral(".db")));
        EXPECT_TRUE(OpenFile(backup).Execute(QStringLiteral("INSERT INTO MasterTA (Kode) VALUES (?)"),
                                             {QString::fromLatin1(year)}));
        return backup;
    };
    const QString first = backupWith("2031"), second = backupWith("2032");
    core::DatabasePath = database;
    ASSERT_TRUE(core::OpenConnection());
    // handedOn is a copy of Conn; toolsOwn is a separate connection on the same file.
    const db::Connection handedOn = core::Conn;
    const db::Connection toolsOwn = OpenFile(database);
    const auto years = [](const db::Connection& c) {
        return c.Scalar(QStringLiteral("SELECT group_concat(Kode) FROM MasterTA WHERE Kode LIKE '203%'")).toString();
    };
    int told = 0;
    QObject listener;
    QObject::connect(&core::DatabaseFile(), &core::DatabaseFileNews::FileChanged, &listener, [&] { ++told; });
    // Events already queued are delivered and the count reset, so only the news this test causes
    // is counted.
    QCoreApplication::processEvents();
    told = 0;
    RecordedOpener opener;

    core::FollowFileAtPath(handedOn);
    EXPECT_EQ(opener.attempts().size(), 0u) << "the same file: nothing opened";

    ASSERT_TRUE(QFile::remove(database));
    ASSERT_TRUE(QFile::rename(first, database));
    {
        // While Conn is in a transaction, following the file does nothing.
        db::Transaction underWay(core::Conn, db::Transaction::Takes::FirstWrite);
        ASSERT_TRUE(underWay.IsActive());
        core::FollowFileAtPath(core::Conn);
    }
    core::FollowFileAtPath(toolsOwn);
    EXPECT_EQ(opener.attempts().size(), 0u) << "a transaction under way, another connection: left alone";
    {
        db::Connection otherProgram = OpenFile(database);
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        // The held file leaves handedOn, the shared connection, closed with a busy error after one
        // opening attempt.
        core::FollowFileAtPath(handedOn);
        EXPECT_EQ(opener.attempts().size(), 1u);
        EXPECT_FALSE(handedOn.IsOpen()) << "the file put aside is no longer read";
        EXPECT_TRUE(db::IsBusyError(handedOn.Prepare(QStringLiteral("SELECT 1")).ErrorCode()));
    }
    // Opening Conn here also opens handedOn, which then reads 2031 from the first backup. The
    // windows are told once events run.
    core::OpenConnectionIfClosed();  // as a read made again by itself does
    EXPECT_EQ(years(handedOn), QStringLiteral("2031"));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);

    ASSERT_TRUE(QFile::remove(database));
    ASSERT_TRUE(QFile::rename(second, database));
    // With the file free, the second backup is read at once. toolsOwn finds no 203 year, being
    // still on its own file.
    core::FollowFileAtPath(handedOn);
    EXPECT_EQ(years(handedOn), QStringLiteral("2032")) << "free: read at once";
    EXPECT_EQ(years(toolsOwn), QString()) << "another connection stays on its file";
    EXPECT_TRUE(core::ConnectionOpenOnDatabase());
    core::FollowFileAtPath(core::Conn);
    // Three attempts in all: one when held, one on reopening, and one for the second backup. The
    // last FollowFileAtPath opens nothing.
    EXPECT_EQ(opener.attempts().size(), 3u) << "opened once for each file";
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 2);
}

}  // namespace
