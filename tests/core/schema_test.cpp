// The schema upgrade and the data rules the program relies on: case-blind text, bound values.

#include <QFile>
#include <algorithm>
#include <optional>
#include <sqlite3.h>
#include <tuple>
#include <gtest/gtest.h>

#include "core/connection.h"
#include "core/globals.h"
#include "core/schema.h"
#include "tests/support/fixtures.h"
#include "tests/support/recorded_sleeps.h"
#include "tools/newdb/prepare_database.h"

using namespace testing_support;

namespace {

// The tables the program creates, with their columns in order, written out independently of the
// schema code so that a slip there shows here.
const std::vector<std::pair<QString, QStringList>> kExpectedTables = {
    {"MasterSiswa", {"Kode", "Nama", "JK", "T", "TL", "Agama", "Alamat", "Keterangan", "Kelas",
                     "Kategori", "TA", "TA1", "TA2", "TA3"}},
    {"MasterKelas", {"Kode", "Nama"}},
    {"MasterAkun", {"Kode", "Nama", "Kategori"}},
    {"MasterAkunKategori", {"Kode"}},
    {"MasterAkunTagihan", {"Kode", "Nama", "Kelas", "AkunKode", "AkunNama", "Jumlah", "Kategori",
                           "TA"}},
    {"TrsTagihan", {"Kode", "Tanggal", "Waktu", "Nama", "Kelas", "AkunKode", "AkunNama",
                    "Kategori", "SiswaKode", "SiswaNama", "Jumlah", "Dibayar", "Kurang", "Status",
                    "TA", "TanggalJT", "WaktuJT", "TanggalLunas", "WaktuLunas"}},
    {"TrsKas", {"Kode", "Nama", "Tanggal", "Waktu", "PihakKode", "PihakNama", "KasMasuk",
                "KasKeluar", "Jumlah", "Keterangan", "AkunKode", "AkunNama", "Kategori", "TA"}},
    {"MasterJK", {"Kode"}},
    {"MasterAgama", {"Kode"}},
    {"MasterKategori", {"Kode"}},
    {"MasterTA", {"Kode"}},
};

// The program's tables; SQLite's own (its planner's statistics) are not counted.
QStringList tablesOf(const db::Connection& connection) {
    // Lists user tables only. The ESCAPE makes the underscore in 'sqlite\_%' literal, so a table
    // whose name merely has any character in that place is not dropped from the list. Names come
    // back sorted.
    QStringList tables;
    db::Query query = connection.Prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    while (query.Next()) tables << query.Text(0);
    return tables;
}

// Every schema object, meaning tables, indexes, triggers and views together with their SQL, as one
// text. Comparing two dumps shows any schema change.
QString schemaDump(const db::Connection& connection) {
    QStringList parts;
    db::Query query =
        connection.Prepare(QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name"));
    while (query.Next()) parts << query.Text(0) + QLatin1Char('=') + query.Text(1);
    return parts.join(QLatin1Char('\n'));
}

class SchemaTest : public ::testing::Test {
protected:
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void. On failure the path is still returned.
    QString emptyDatabase(const QString& name) {
        const QString path = process.file(name);
        QString error;
        EXPECT_TRUE(db::CreateNewFile(path, &error)) << error.toStdString();
        return path;
    }
    // The same order the program uses: the global path first, then the tables, then the columns.
    // Columns can only be added to tables that exist.
    void upgrade(const QString& path) {
        core::DatabasePath = path;
        core::CreateTables();
        core::AddTableColumns();
    }

    CleanGlobals globals;
    RecordedProcess process;
};

}  // namespace

TEST_F(SchemaTest, StatementCountsMatchTheUpgradeList) {
    // Pins the sizes of both statement lists, so adding or removing a statement fails here until
    // the count is raised or lowered.
    EXPECT_EQ(core::CreateTableStatements().size(), 12);
    EXPECT_EQ(core::AddColumnStatements().size(), 66);
}

TEST_F(SchemaTest, NewEmptyFileGainsExactlyTheElevenTablesWithTheirColumns) {
    const QString path = emptyDatabase(QStringLiteral("baru.db"));
    upgrade(path);
    db::Connection connection = OpenFile(path);

    QStringList expectedNames;
    for (const auto& [table, columns] : kExpectedTables) {
        expectedNames << table;
        // Columns are compared in order for each table, so a column added in the wrong place
        // shows.
        EXPECT_EQ(connection.ColumnsOf(table), columns) << table.toStdString();
    }
    // Both lists are sorted the same way, so only the set of names matters. An extra or missing
    // table still shows.
    expectedNames.sort(Qt::CaseSensitive);
    QStringList actual = tablesOf(connection);
    actual.sort(Qt::CaseSensitive);
    EXPECT_EQ(actual, expectedNames);
}

TEST_F(SchemaTest, KodeIsARequiredCaseBlindKey) {
    const QString path = emptyDatabase(QStringLiteral("kunci.db"));
    upgrade(path);
    db::Connection connection = OpenFile(path);
    const QString insert = QStringLiteral("INSERT INTO MasterKelas (Kode, Nama) VALUES (?, ?)");
    // The second insert differs from the first only in letter case and is refused as a duplicate.
    // The third, with a null Kode, is refused too.
    EXPECT_TRUE(connection.Execute(insert, {QStringLiteral("x-a"), QStringLiteral("Kelas X A")}));
    EXPECT_FALSE(connection.Execute(insert, {QStringLiteral("X-A"), QStringLiteral("lagi")}));
    EXPECT_FALSE(connection.Execute(insert, {QVariant(), QStringLiteral("tanpa kode")}));
}

TEST_F(SchemaTest, RunningAgainChangesNothing) {
    // A complete file holding one row, so the check covers data as well as schema.
    const QString path = MakeDatabase(process.file(QStringLiteral("lengkap.db")));
    {
        db::Connection connection = OpenFile(path);
        ASSERT_TRUE(connection.Execute(
            QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES ('001', 'Ani')")));
    }
    // The temporary connection closes at the end of the statement, before the bytes are read.
    const QString before = schemaDump(OpenFile(path));
    const QByteArray bytesBefore = FileBytes(path);
    upgrade(path);
    // Releases the connection the upgrade left in core::Conn, so the file is compared after the
    // program has let go of it.
    core::Conn = db::Connection();
    // Unchanged bytes show that the upgrade wrote nothing at all.
    EXPECT_EQ(FileBytes(path), bytesBefore) << "an upgraded file is not written again";
    db::Connection connection = OpenFile(path);
    EXPECT_EQ(schemaDump(connection), before);
    EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT Nama FROM MasterSiswa")).toString(),
              QStringLiteral("Ani"));
}

// Every start runs the upgrade; on a file already up to date it writes nothing, so it must
// neither wait for another desk that is in the middle of a save nor keep that save from
// committing. (Taking the right to write at its start, it waited the busy timeout twice.)
TEST_F(SchemaTest, AnUpToDateFileIsUpgradedWithoutWaitingForAnotherDesksSave) {
    const QString path = MakeDatabase(process.file(QStringLiteral("lengkap.db")));
    upgrade(path);  // the indexes and statistics too
    // Closes the program's connection so that only the other desk holds the file while it starts
    // its save.
    core::Conn = db::Connection();
    db::Connection otherDesk = OpenFile(path);
    // BEGIN IMMEDIATE takes the write lock at once and holds it, with an uncommitted insert, while
    // the upgrade runs.
    ASSERT_TRUE(otherDesk.Execute(QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_TRUE(otherDesk.Execute(
        QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES ('001', 'Ani')")));

    // Not a moment of waiting for the other desk's save (as SQLite would have slept).
    {
        // Counts the milliseconds slept while it lives. A nonzero count would mean the upgrade
        // waited on the other desk's lock.
        testing_support::RecordedSleeps sleeps;
        upgrade(path);
        EXPECT_EQ(sleeps.SleptMs(), 0);
    }
    // The upgrade left no transaction open that could block the other desk.
    EXPECT_FALSE(core::Conn.InTransaction());
    // The commit goes through, so the upgrade holds nothing that keeps the other desk from
    // committing.
    EXPECT_TRUE(otherDesk.Execute(QStringLiteral("COMMIT"))) << otherDesk.LastError().toStdString();
    // Released before reading the committed row.
    core::Conn = db::Connection();
    EXPECT_EQ(OpenFile(path).Scalar(QStringLiteral("SELECT Nama FROM MasterSiswa")).toString(),
              QStringLiteral("Ani"));
}

TEST_F(SchemaTest, AMissingColumnIsAddedAndTheRowsStay) {
    const QString path = emptyDatabase(QStringLiteral("lama.db"));
    {
        db::Connection connection = OpenFile(path);
        // An older MasterSiswa without TA3, carrying a column of its own named Catatan, and one
        // row in it.
        ASSERT_TRUE(connection.Execute(QStringLiteral(
            "CREATE TABLE MasterSiswa (Kode TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, Nama TEXT, "
            "JK TEXT, T TEXT, TL TEXT, Agama TEXT, Alamat TEXT, Keterangan TEXT, Kelas TEXT, "
            "Kategori TEXT, TA TEXT, TA1 TEXT, TA2 TEXT, Catatan TEXT)")));
        ASSERT_TRUE(connection.Execute(
            QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Catatan) VALUES (?, ?, ?)"),
            {QStringLiteral("26001"), QStringLiteral("Budi"), QStringLiteral("pindahan")}));
    }
    upgrade(path);
    db::Connection connection = OpenFile(path);
    QStringList columns = connection.ColumnsOf(QStringLiteral("MasterSiswa"));
    EXPECT_EQ(columns.last(), QStringLiteral("TA3"));
    EXPECT_TRUE(columns.contains(QStringLiteral("Catatan")));  // a column of its own stays
    // The original 14 columns plus TA3 appended at the end.
    EXPECT_EQ(columns.size(), 15);
    db::Query row = connection.Prepare(QStringLiteral("SELECT * FROM MasterSiswa"));
    ASSERT_TRUE(row.Next());
    EXPECT_EQ(row.Text("Nama"), QStringLiteral("Budi"));
    // The lowercase name finds the Catatan column, so the lookup by name is expected to ignore
    // letter case.
    EXPECT_EQ(row.Text("catatan"), QStringLiteral("pindahan"));
    EXPECT_FALSE(row.Next());
}

// Every row of a table, in storage order, as one text.
QString rowsOf(const db::Connection& connection, const QString& table,
               const QString& columns = QStringLiteral("*")) {
    QStringList rows;
    db::Query query = connection.Prepare(
        QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid").arg(columns, table));
    while (query.Next()) {
        QStringList cells;
        for (int i = 0; i < query.ColumnCount(); ++i) cells << query.Text(i);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

// The query plan SQLite chooses, one line per step.
QString planOf(const db::Connection& connection, const QString& sql, const QVariantList& params) {
    QStringList steps;
    // Runs EXPLAIN QUERY PLAN with the same bound values. Its detail lines name the index each
    // step uses.
    db::Query plan = connection.Prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    while (plan.Next()) steps << plan.Text("detail");
    return steps.join(QLatin1Char('\n'));
}

TEST_F(SchemaTest, TheDeskAndJournalIndexesAreMadeOnAnOlderFileAndChangeNoRow) {
    const QString path = MakeDatabase(process.file(QStringLiteral("lama-tanpa-indeks.db")));
    QString billsBefore, cashBefore;
    {
        db::Connection connection = OpenFile(path);
        // A file from before the indexes and the planner's statistics.
        for (const core::IndexDefinition& index : core::SchemaIndexes())
            ASSERT_TRUE(connection.Execute(QStringLiteral("DROP INDEX %1").arg(index.name)));
        ASSERT_TRUE(connection.Execute(QStringLiteral("DROP TABLE sqlite_stat1")));
        const QString bill = QStringLiteral(
            "INSERT INTO TrsTagihan (Kode, SiswaKode, Status, Tanggal) VALUES (?, ?, ?, ?)");
        // The same student code in two letter cases, ab12 and AB12, to check that the index still
        // matches case-blind.
        for (const auto& [kode, siswa, status] :
             {std::tuple{"T1", "ab12", "Lunas"}, {"T2", "AB12", "belum lunas"},
              {"T3", "CD34", "belum lunas"}})
            ASSERT_TRUE(connection.Execute(bill, {QString::fromLatin1(kode), QString::fromLatin1(siswa),
                                                  QString::fromLatin1(status), QDate(2026, 7, 1)}));
        ASSERT_TRUE(connection.Execute(
            QStringLiteral("INSERT INTO TrsKas (Kode, Tanggal, KasMasuk) VALUES ('T1', ?, '150000')"),
            {QDate(2026, 7, 2)}));
        billsBefore = rowsOf(connection, QStringLiteral("TrsTagihan"));
        cashBefore = rowsOf(connection, QStringLiteral("TrsKas"));
    }
    upgrade(path);
    db::Connection connection = OpenFile(path);
    // Rows are compared with their rowids, so making the indexes must neither rebuild nor reorder
    // the tables.
    EXPECT_EQ(rowsOf(connection, QStringLiteral("TrsTagihan")), billsBefore);
    EXPECT_EQ(rowsOf(connection, QStringLiteral("TrsKas")), cashBefore);
    // Each schema index exists exactly once and on its own table.
    for (const core::IndexDefinition& index : core::SchemaIndexes())
        EXPECT_EQ(connection
                      .Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                             "'index' AND name = ? AND tbl_name = ?"),
                              {index.name, index.table})
                      .toInt(),
                  1)
            << index.name.toStdString();
    // The planner is told what every index of the bills selects, the key's own too: one left
    // out would look to it as narrow as a student's bills.
    const auto names = [&](const QString& sql) {
        QStringList result;
        db::Query query = connection.Prepare(sql);
        while (query.Next()) result << query.Text(0);
        return result;
    };
    // Every index on the bills, including the one SQLite makes for the primary key.
    const QStringList billIndexes = names(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'TrsTagihan' ORDER BY name"));
    // The first number of a stat1 row is the row count. Every bill index must be stated at 400000
    // rows, not the three real ones, and the names must equal the full list of indexes.
    EXPECT_EQ(names(QStringLiteral("SELECT idx FROM sqlite_stat1 WHERE tbl = 'TrsTagihan' AND stat "
                                   "LIKE '400000 %' ORDER BY idx")),
              billIndexes);

    // Written with the table name in other letter cases and Status compared against 'LUNAS', while
    // the data holds 'Lunas', to match the program's own queries.
    const QString unpaid = QStringLiteral(
        "SELECT * FROM trsTagihan Where SiswaKode = ? And Status <> 'LUNAS' ORDER BY Kode");
    const QString paid = QStringLiteral(
        "SELECT * FROM trsTagihan Where SiswaKode = ? And Status = 'LUNAS' ORDER BY Kode");
    struct Case {
        QString sql;
        QVariantList params;
        const char* index;
    } cases[] = {
        {unpaid, {QStringLiteral("Ab12")}, "TrsTagihan_SiswaKode_Status_Tanggal"},
        {paid, {QStringLiteral("Ab12")}, "TrsTagihan_SiswaKode_Status_Tanggal"},
        {QStringLiteral("SELECT * FROM TrsKas WHERE Tanggal = ?"), {QDate(2026, 7, 2)},
         "TrsKas_Tanggal"},
        {QStringLiteral("SELECT rowid FROM MasterSiswa WHERE Nama = ? ORDER BY rowid LIMIT 1"),
         {QStringLiteral("siti")}, "MasterSiswa_Nama"},
    };
    // On failure the plan is printed so the chosen index can be seen.
    for (const Case& c : cases)
        EXPECT_TRUE(planOf(connection, c.sql, c.params).contains(QString::fromLatin1(c.index)))
            << c.sql.toStdString() << "\n" << planOf(connection, c.sql, c.params).toStdString();

    // Through the index the student's code still matches in any letter case.
    EXPECT_EQ(connection.Scalar(unpaid, {QStringLiteral("Ab12")}).toString(), QStringLiteral("T2"));
    EXPECT_EQ(connection.Scalar(paid, {QStringLiteral("aB12")}).toString(), QStringLiteral("T1"));
}

TEST_F(SchemaTest, TheLongStepsAreToldInOrderEachBeforeItBegins) {
    struct Told {
        core::UpgradeStep step;
        bool madeAlready;  // the step's index was there when it was told
    };
    // Runs the upgrade with a listener on its long steps. For each step told, it checks on a fresh
    // connection whether that step's index already exists, which proves the step is told before
    // its work begins.
    const auto upgradeTelling = [&](const QString& path) {
        std::vector<Told> told;
        core::DatabasePath = path;
        core::CreateTables();
        core::AddTableColumns([&](const core::UpgradeStep& step) {
            bool made = false;
            // A GiveKey step has empty columns and matches no index, so made stays false for it.
            for (const core::IndexDefinition& index : core::SchemaIndexes())
                if (index.table == step.table && index.columns == step.columns)
                    made = OpenFile(path)
                               .Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                                      "name = ?"),
                                       {index.name})
                               .toInt() > 0;
            told.push_back({step, made});
        });
        // Releases the program's connection so the next open of the file sees the finished state.
        core::Conn = db::Connection();
        return told;
    };

    // A file whose classes have no key yet and whose bills lack two indexes.
    const QString path = MakeDatabase(process.file(QStringLiteral("langkah.db")));
    {
        db::Connection connection = OpenFile(path);
        // Remakes MasterKelas without a key but with one row, and drops two bill indexes, giving
        // three long steps.
        for (const char* sql : {"DROP TABLE MasterKelas", "CREATE TABLE MasterKelas (Kode TEXT, Nama TEXT)",
                                "INSERT INTO MasterKelas VALUES ('X-A', 'Kelas X A')",
                                "DROP INDEX TrsTagihan_TA_Kode", "DROP INDEX TrsTagihan_Kelas_Kode"})
            ASSERT_TRUE(connection.Execute(QString::fromLatin1(sql))) << sql;
    }
    const std::vector<Told> told = upgradeTelling(path);
    using Kind = core::UpgradeStep::Kind;
    struct Expected {
        Kind kind;
        const char* table;
        const char* columns;
    } expected[] = {
        {Kind::GiveKey, "MasterKelas", ""},
        {Kind::MakeIndex, "TrsTagihan", "Kelas, Kode"},  // in the order of SchemaIndexes()
        {Kind::MakeIndex, "TrsTagihan", "TA, Kode"},
    };
    ASSERT_EQ(told.size(), std::size(expected));
    for (int i = 0; i < int(told.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(told[i].step.kind, expected[i].kind);
        EXPECT_EQ(told[i].step.table, QString::fromLatin1(expected[i].table));
        EXPECT_EQ(told[i].step.columns, QString::fromLatin1(expected[i].columns));
        // Steps are numbered from 1, and each step carries the same total, 3.
        EXPECT_EQ(told[i].step.number, i + 1);
        EXPECT_EQ(told[i].step.count, 3);
        EXPECT_FALSE(told[i].madeAlready);
    }
    db::Connection connection = OpenFile(path);
    // Kode is the first and only column of the new primary key.
    EXPECT_EQ(connection.ColumnDetails(QStringLiteral("MasterKelas")).front().keyPosition, 1);
    EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN "
                                               "('TrsTagihan_TA_Kode', 'TrsTagihan_Kelas_Kode')"))
                  .toInt(),
              2);

    // Once done, the next start has nothing long to do and tells nothing.
    EXPECT_TRUE(upgradeTelling(path).empty());
}

// The warnings written while it lives.
class RecordedWarnings {
public:
    // Installs the handler for its lifetime and keeps the previous one.
    RecordedWarnings() { previous_ = qInstallMessageHandler(&RecordedWarnings::record); }
    // Restores the previous handler and empties the shared list, so the next instance starts
    // clean. Only one instance should live at a time.
    ~RecordedWarnings() {
        qInstallMessageHandler(previous_);
        messages().clear();
    }
    static QStringList& messages() {
        // A function-local static, so the list exists before the first message arrives and the
        // handler, a plain function, can reach it.
        static QStringList recorded;
        return recorded;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Keeps warnings only. Other messages are dropped and not passed on to the previous
        // handler.
        if (type == QtWarningMsg) messages() << message;
    }
    QtMessageHandler previous_ = nullptr;
};

// Files opened while it lives refuse every write to the planner's statistics, as a file whose
// writes fail at that step would.
class StatisticsRefused {
public:
    // Wraps the default opener: each handle it opens gets an authorizer, and a failed open is
    // returned as it came.
    StatisticsRefused()
        : previous_(db::SetOpener([](const db::OpenRequest& request, QString* error) {
              std::shared_ptr<db::Handle> handle = db::DefaultOpener(request, error);
              if (handle) sqlite3_set_authorizer(handle->raw(), &StatisticsRefused::authorize, nullptr);
              return handle;
          })) {}
    // Only connections opened while the instance lives carry the authorizer; the previous opener
    // comes back on destruction.
    ~StatisticsRefused() { db::SetOpener(std::move(previous_)); }

private:
    static int authorize(void*, int action, const char* table, const char*, const char*, const char*) {
        // Denies inserts, updates and deletes on sqlite_stat1 and nothing else. A null table name
        // passes. SQLITE_DENY makes the statement fail with an error.
        const bool write = action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE;
        return write && table && QByteArray(table) == "sqlite_stat1" ? SQLITE_DENY : SQLITE_OK;
    }
    db::Opener previous_;
};

TEST_F(SchemaTest, APlannerStatisticsStepThatFailsIsWarnedOf) {
    struct Case {
        const char* what;
        bool older;    // without the bills' indexes and the statistics
        bool refused;  // writing the statistics fails
        bool warned;
    } cases[] = {
        {"an older file", true, false, false},
        {"an older file whose statistics cannot be written", true, true, true},
        {"an up-to-date file, nothing to write", false, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter gives each case a file of its own.
        const QString path = MakeDatabase(process.file(QStringLiteral("statistik-%1.db").arg(++n)));
        if (c.older) {
            db::Connection connection = OpenFile(path);
            ASSERT_TRUE(connection.Execute(QStringLiteral("DROP INDEX TrsTagihan_Kelas_Kode")));
            ASSERT_TRUE(connection.Execute(QStringLiteral("DROP TABLE sqlite_stat1")));
        }
        RecordedWarnings warnings;
        {
            // Held in an optional so the refusal exists only in the cases that ask for it. Its
            // scope ends after the program's connection is released, before the file is reopened
            // for checking.
            std::optional<StatisticsRefused> refused;
            if (c.refused) refused.emplace();
            upgrade(path);
            core::Conn = db::Connection();
        }
        const QStringList about = warnings.messages().filter(QStringLiteral("sqlite_stat1"));
        EXPECT_EQ(about.size(), c.warned ? 1 : 0) << warnings.messages().join(u'\n').toStdString();
        db::Connection connection = OpenFile(path);
        // The index is made all the same; the statistics are there whole or not at all.
        EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = "
                                                   "'TrsTagihan_Kelas_Kode'"))
                      .toInt(),
                  1);
        const int statistics =
            connection.TableExists(QStringLiteral("sqlite_stat1"))
                ? connection.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_stat1 WHERE tbl = "
                                                   "'TrsTagihan'"))
                      .toInt()
                : 0;
        // Eight rows when written, none when refused: the statistics are never left half-written.
        EXPECT_EQ(statistics, c.older && c.refused ? 0 : 8);
    }
}

// The fields are the setup SQL, the columns compared before and after, and whether a key is
// expected. Then come the expected counts of rows without a code and rows sharing one, and whether
// an obstacle text is expected.
TEST_F(SchemaTest, ATableWithoutKodeGetsItsKeyWhenNoRowWouldBeLost) {
    struct Case {
        const char* what;
        QStringList setup;      // MasterKelas as an older file has it, and its rows
        QString columns;        // the table's own columns, compared before and after
        bool keyed;
        int withoutCode, sharing;
        // In the third case the delete and insert leave a gap in the rowids, and an empty code
        // counts as a code. The fourth has X-A and x-a, which collide under the case-blind key.
        // The last three are refused for their own key, a CHECK and a table named like the
        // rebuild's copy.
        bool obstacle;
    } cases[] = {
        {"an empty table", {"CREATE TABLE MasterKelas (Nama TEXT)"}, "Nama", true, 0, 0, false},
        {"rows that never had a code",
         {"CREATE TABLE MasterKelas (Nama TEXT)",
          "INSERT INTO MasterKelas (Nama) VALUES ('Kelas X A'), ('Kelas X B')"},
         "Nama", false, 2, 0, false},
        {"codes given later, with a column, default, collation and index of its own",
         {"CREATE TABLE MasterKelas (Nama TEXT, Catatan TEXT NOT NULL DEFAULT 'baru' COLLATE "
          "NOCASE, Kode TEXT COLLATE NOCASE)",
          "CREATE INDEX MasterKelas_Catatan ON MasterKelas (Catatan)",
          "INSERT INTO MasterKelas (Nama, Catatan, Kode) VALUES ('Kelas X A', 'pagi', 'X-A'), "
          "('Kelas X B', 'siang', 'X-B'), ('tanpa nama', 'sore', '')",
          "DELETE FROM MasterKelas WHERE Kode = 'X-A'",
          "INSERT INTO MasterKelas (Nama, Catatan, Kode) VALUES ('Kelas X C', 'pagi', 'X-C')"},
         "Nama, Catatan, Kode", true, 0, 0, false},
        {"a code twice in two letter cases",
         {"CREATE TABLE MasterKelas (Nama TEXT, Kode TEXT COLLATE NOCASE)",
          "INSERT INTO MasterKelas (Nama, Kode) VALUES ('a', 'X-A'), ('b', 'x-a'), ('c', 'X-B')"},
         "Nama, Kode", false, 0, 2, false},
        {"a key of its own", {"CREATE TABLE MasterKelas (No INTEGER PRIMARY KEY, Nama TEXT)"},
         "No, Nama", false, 0, 0, true},
        {"a CHECK constraint", {"CREATE TABLE MasterKelas (Nama TEXT CHECK (Nama <> ''))"},
         "Nama", false, 0, 0, true},
        {"a table in the way of the copy",
         {"CREATE TABLE MasterKelas (Nama TEXT, Kode TEXT)",
          "CREATE TABLE MasterKelas_kunci_baru (x)",
          "INSERT INTO MasterKelas (Nama, Kode) VALUES ('a', 'X-A')"},
         "Nama, Kode", false, 0, 0, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = emptyDatabase(QStringLiteral("kelas-%1.db").arg(++n));
        QString before;
        {
            db::Connection connection = OpenFile(path);
            for (const QString& sql : c.setup) ASSERT_TRUE(connection.Execute(sql)) << sql.toStdString();
            before = rowsOf(connection, QStringLiteral("MasterKelas"), c.columns);
        }
        upgrade(path);
        db::Connection connection = OpenFile(path);
        // Rows are compared with their rowids, so a rebuild keeps every row's rowid, gaps
        // included.
        EXPECT_EQ(rowsOf(connection, QStringLiteral("MasterKelas"), c.columns), before);

        const std::vector<db::ColumnInfo> columns = connection.ColumnDetails(QStringLiteral("MasterKelas"));
        auto kode = std::find_if(columns.begin(), columns.end(),
                                 [](const db::ColumnInfo& column) { return column.name == "Kode"; });
        ASSERT_NE(kode, columns.end());
        EXPECT_EQ(kode->keyPosition == 1, c.keyed);
        // The table's own columns keep their places; Kode is added at the end when it was missing.
        QStringList names;
        for (const db::ColumnInfo& column : columns) names << column.name;
        QStringList expected = c.columns.split(QStringLiteral(", "));
        // Kode is appended when the table lacked it, even when no key could be given.
        if (!expected.contains(QStringLiteral("Kode"))) expected << QStringLiteral("Kode");
        EXPECT_EQ(names, expected);

        // What the routine says now of the table: nothing when keyed, why not otherwise.
        const std::vector<core::KeyRepair> left = core::GiveTablesTheirKey(connection);
        auto report = std::find_if(left.begin(), left.end(), [](const core::KeyRepair& r) {
            return r.table == QStringLiteral("MasterKelas");
        });
        if (c.keyed) {
            EXPECT_EQ(report, left.end());
            const QString insert = QStringLiteral("INSERT INTO MasterKelas (Nama, Kode) VALUES (?, ?)");
            EXPECT_TRUE(connection.Execute(insert, {QStringLiteral("baru"), QStringLiteral("X-Z")}));
            // The new key ignores letter case and refuses a null code, like a table made fresh.
            EXPECT_FALSE(connection.Execute(insert, {QStringLiteral("lagi"), QStringLiteral("x-z")}));
            EXPECT_FALSE(connection.Execute(insert, {QStringLiteral("tanpa kode"), QVariant()}));
        } else {
            ASSERT_NE(report, left.end());
            EXPECT_FALSE(report->keyed);
            EXPECT_EQ(report->rowsWithoutCode, c.withoutCode);
            EXPECT_EQ(report->rowsSharingCode, c.sharing);
            EXPECT_EQ(report->obstacle.isEmpty(), !c.obstacle) << report->obstacle.toStdString();
        }
    }
}

TEST_F(SchemaTest, ARebuiltTableKeepsItsDefaultsCollationsIndexesAndTriggers) {
    const QString path = emptyDatabase(QStringLiteral("kelas-lengkap.db"));
    {
        db::Connection connection = OpenFile(path);
        for (const char* sql :
             {"CREATE TABLE MasterKelas (Nama TEXT, Catatan TEXT NOT NULL DEFAULT 'baru' COLLATE "
              "NOCASE, Kode TEXT COLLATE NOCASE)",
              "CREATE INDEX MasterKelas_Catatan ON MasterKelas (Catatan)",
              "CREATE TABLE Jejak (Kode TEXT)",
              "CREATE TRIGGER MasterKelas_Jejak AFTER INSERT ON MasterKelas BEGIN INSERT INTO "
              "Jejak VALUES (new.Kode); END",
              "CREATE VIEW KelasPagi AS SELECT Kode FROM MasterKelas WHERE Catatan = 'pagi'",
              "INSERT INTO MasterKelas (Nama, Catatan, Kode) VALUES ('Kelas X A', 'Pagi', 'X-A')"})
            ASSERT_TRUE(connection.Execute(QString::fromLatin1(sql))) << sql;
    }
    // The upgrade rebuilds MasterKelas to give it its key; the rest of this test checks what the
    // rebuild kept.
    upgrade(path);
    db::Connection connection = OpenFile(path);
    // This insert gives no Catatan, so the default is used, and it fires the trigger that was put
    // back.
    ASSERT_TRUE(connection.Execute(
        QStringLiteral("INSERT INTO MasterKelas (Nama, Kode) VALUES ('Kelas X B', 'X-B')")));
    EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT Catatan FROM MasterKelas WHERE Kode = 'x-b'"))
                  .toString(),
              QStringLiteral("baru"));
    // The view filters on 'pagi' while the row holds 'Pagi', so it finds X-A only if the NOCASE
    // collation on Catatan survived.
    EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT Kode FROM KelasPagi")).toString(),
              QStringLiteral("X-A"))
        << "the view still reads the table, and Catatan still ignores letter case";
    EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT group_concat(Kode) FROM Jejak")).toString(),
              QStringLiteral("X-A,X-B"))
        << "the trigger came back";
    EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN "
                                               "('MasterKelas_Catatan', 'MasterKelas_Jejak')"))
                  .toInt(),
              2);
    // The rebuild's temporary copy is gone afterwards.
    EXPECT_FALSE(connection.TableExists(QStringLiteral("MasterKelas_kunci_baru")));
}

TEST_F(SchemaTest, WithoutAConnectionNothingHappens) {
    const QString missing = process.file(QStringLiteral("tidak-ada.db"));
    // With no file, no connection opens and the upgrade does nothing, not even creating the file.
    upgrade(missing);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(SchemaTest, TextComparesWithoutLetterCaseAndValuesAreStoredAsTyped) {
    const QString path = MakeDatabase(process.file(QStringLiteral("data.db")));
    db::Connection connection = OpenFile(path);
    const QString insert =
        QStringLiteral("INSERT INTO TrsTagihan (Kode, SiswaNama, Status) VALUES (?, ?, ?)");
    // The apostrophes are bound as values, so no quoting is needed in the SQL.
    ASSERT_TRUE(connection.Execute(insert, {QStringLiteral("T1"), QStringLiteral("Ma'ruf"),
                                            QStringLiteral("Lunas")}));
    ASSERT_TRUE(connection.Execute(insert, {QStringLiteral("T2"), QStringLiteral("D'Costa"),
                                            QStringLiteral("belum lunas")}));

    auto codes = [&](const QString& sql, const QVariantList& params) {
        QStringList result;
        db::Query query = connection.Prepare(sql, params);
        while (query.Next()) result << query.Text(0);
        return result;
    };
    // Table names ignore letter case in SQLite, and the Status column compares without letter
    // case, so 'LUNAS' matches 'Lunas'.
    EXPECT_EQ(codes(QStringLiteral("SELECT Kode FROM trsTagihan WHERE Status = ?"),
                    {QStringLiteral("LUNAS")}),
              QStringList{QStringLiteral("T1")});
    EXPECT_EQ(codes(QStringLiteral("SELECT Kode FROM TRSTAGIHAN WHERE Status <> ?"),
                    {QStringLiteral("LUNAS")}),
              QStringList{QStringLiteral("T2")});
    // LIKE ignores letter case for ASCII, so "%ma'RUF%" finds "Ma'ruf".
    EXPECT_EQ(codes(QStringLiteral("SELECT SiswaNama FROM TrsTagihan WHERE SiswaNama LIKE ?"),
                    {QStringLiteral("%ma'RUF%")}),
              QStringList{QStringLiteral("Ma'ruf")});
}

TEST_F(SchemaTest, NewDatabaseToolMakesTheSixteenTablesAndRefusesToOverwrite) {
    const QString path = process.file(QStringLiteral("x.db"));
    newdb::Options options;
    options.user = QStringLiteral("admin");
    options.password = QStringLiteral("rahasia");
    QString error;
    ASSERT_TRUE(newdb::PrepareDatabase(path, options, &error)) << error.toStdString();

    db::Connection connection = OpenFile(path);
    QStringList tables = tablesOf(connection);
    // Five tables the tool adds to the program's own, sixteen in all.
    for (const char* supplied : {"MASTERUSER", "Pengaturan", "EmailOutbox", "MasterStatus", "Kas"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(supplied))) << supplied;
    EXPECT_EQ(tables.size(), 16);

    QStringList userColumns = connection.ColumnsOf(QStringLiteral("MASTERUSER"));
    for (const QString& right : newdb::RightsColumns()) EXPECT_TRUE(userColumns.contains(right));
    EXPECT_EQ(connection.ColumnsOf(QStringLiteral("EmailOutbox")),
              (QStringList{"Waktu", "Tanggal", "Penerima", "Judul", "Pesan", "NamaPengirim"}));
    EXPECT_EQ(connection.ColumnsOf(QStringLiteral("Kas")),
              (QStringList{"Tanggal", "Pemasukan", "Pengeluaran", "Operator", "Faktur"}));
    EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT count(*) FROM Pengaturan WHERE Jenis IN "
                                               "('TitleBar', 'Header', 'CounterEmailLaporan')"))
                  .toInt(),
              3);
    EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT count(*) FROM MasterStatus WHERE Kode IN "
                                               "('belum lunas', 'Lunas')"))
                  .toInt(),
              2);

    db::Query user = connection.Prepare(QStringLiteral("SELECT * FROM MASTERUSER"));
    ASSERT_TRUE(user.Next());
    EXPECT_EQ(user.Text("Nama"), QStringLiteral("admin"));
    // The password is not stored as typed but as StoredPassword gives it.
    EXPECT_NE(user.Text("Password"), QStringLiteral("rahasia"));
    EXPECT_EQ(user.Text("Password"), StoredPassword(QStringLiteral("rahasia")));
    // The first user gets every right, each stored as 1.
    for (const QString& right : newdb::RightsColumns()) EXPECT_EQ(user.Value(right).toInt(), 1);

    // Empty if the file cannot be read, which would fail the comparison below.
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // A second run on the same path must fail and leave the file byte for byte as it was.
    EXPECT_FALSE(newdb::PrepareDatabase(path, options, &error));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(SchemaTest, DemoSchoolHasSomethingInEveryList) {
    DatabaseOptions options;
    options.demo = true;
    const QString path = MakeDatabase(process.file(QStringLiteral("demo.db")), options);
    db::Connection connection = OpenFile(path);
    // Each list the program shows holds at least one row in the demo file.
    for (const char* table : {"MasterSiswa", "MasterKelas", "MasterAkun", "MasterAkunTagihan",
                              "MasterTA", "MasterJK", "MasterAgama", "MasterKategori"})
        EXPECT_GT(connection.Scalar(QStringLiteral("SELECT count(*) FROM %1")
                                        .arg(QString::fromLatin1(table)))
                      .toInt(),
                  0)
            << table;
    // Every student's class and every fee account's class exist.
    EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT count(*) FROM MasterSiswa WHERE Kelas NOT "
                                               "IN (SELECT Kode FROM MasterKelas)"))
                  .toInt(),
              0);
    // Each fee account's AkunKode is a code in MasterAkun.
    EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT count(*) FROM MasterAkunTagihan WHERE "
                                               "AkunKode NOT IN (SELECT Kode FROM MasterAkun)"))
                  .toInt(),
              0);
}
