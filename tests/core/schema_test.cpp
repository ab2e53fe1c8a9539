// The schema upgrade and the data rules the program relies on: case-blind text, bound values.

#include <QFile>
#include <tuple>
#include <gtest/gtest.h>

#include "core/connection.h"
#include "core/globals.h"
#include "core/schema.h"
#include "tests/support/fixtures.h"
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

QStringList tablesOf(const db::Connection& connection) {
    QStringList tables;
    db::Query query = connection.Prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (query.Next()) tables << query.Text(0);
    return tables;
}

QString schemaDump(const db::Connection& connection) {
    QStringList parts;
    db::Query query =
        connection.Prepare(QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name"));
    while (query.Next()) parts << query.Text(0) + QLatin1Char('=') + query.Text(1);
    return parts.join(QLatin1Char('\n'));
}

class SchemaTest : public ::testing::Test {
protected:
    QString emptyDatabase(const QString& name) {
        const QString path = process.file(name);
        QString error;
        EXPECT_TRUE(db::CreateNewFile(path, &error)) << error.toStdString();
        return path;
    }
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
        EXPECT_EQ(connection.ColumnsOf(table), columns) << table.toStdString();
    }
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
    EXPECT_TRUE(connection.Execute(insert, {QStringLiteral("x-a"), QStringLiteral("Kelas X A")}));
    EXPECT_FALSE(connection.Execute(insert, {QStringLiteral("X-A"), QStringLiteral("lagi")}));
    EXPECT_FALSE(connection.Execute(insert, {QVariant(), QStringLiteral("tanpa kode")}));
}

TEST_F(SchemaTest, RunningAgainChangesNothing) {
    const QString path = MakeDatabase(process.file(QStringLiteral("lengkap.db")));
    {
        db::Connection connection = OpenFile(path);
        ASSERT_TRUE(connection.Execute(
            QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES ('001', 'Ani')")));
    }
    const QString before = schemaDump(OpenFile(path));
    upgrade(path);
    db::Connection connection = OpenFile(path);
    EXPECT_EQ(schemaDump(connection), before);
    EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT Nama FROM MasterSiswa")).toString(),
              QStringLiteral("Ani"));
}

TEST_F(SchemaTest, AMissingColumnIsAddedAndTheRowsStay) {
    const QString path = emptyDatabase(QStringLiteral("lama.db"));
    {
        db::Connection connection = OpenFile(path);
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
    EXPECT_EQ(columns.size(), 15);
    db::Query row = connection.Prepare(QStringLiteral("SELECT * FROM MasterSiswa"));
    ASSERT_TRUE(row.Next());
    EXPECT_EQ(row.Text("Nama"), QStringLiteral("Budi"));
    EXPECT_EQ(row.Text("catatan"), QStringLiteral("pindahan"));
    EXPECT_FALSE(row.Next());
}

// Every row of a table, in storage order, as one text.
QString rowsOf(const db::Connection& connection, const QString& table) {
    QStringList rows;
    db::Query query = connection.Prepare(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(table));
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
    db::Query plan = connection.Prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    while (plan.Next()) steps << plan.Text("detail");
    return steps.join(QLatin1Char('\n'));
}

TEST_F(SchemaTest, TheDeskAndJournalIndexesAreMadeOnAnOlderFileAndChangeNoRow) {
    const QString path = MakeDatabase(process.file(QStringLiteral("lama-tanpa-indeks.db")));
    QString billsBefore, cashBefore;
    {
        db::Connection connection = OpenFile(path);
        // A file from before the indexes.
        ASSERT_TRUE(connection.Execute(QStringLiteral("DROP INDEX TrsTagihan_SiswaKode_Status_Tanggal")));
        ASSERT_TRUE(connection.Execute(QStringLiteral("DROP INDEX TrsKas_Tanggal")));
        const QString bill = QStringLiteral(
            "INSERT INTO TrsTagihan (Kode, SiswaKode, Status, Tanggal) VALUES (?, ?, ?, ?)");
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
    EXPECT_EQ(rowsOf(connection, QStringLiteral("TrsTagihan")), billsBefore);
    EXPECT_EQ(rowsOf(connection, QStringLiteral("TrsKas")), cashBefore);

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
    };
    for (const Case& c : cases)
        EXPECT_TRUE(planOf(connection, c.sql, c.params).contains(QString::fromLatin1(c.index)))
            << c.sql.toStdString() << "\n" << planOf(connection, c.sql, c.params).toStdString();

    // Through the index the student's code still matches in any letter case.
    EXPECT_EQ(connection.Scalar(unpaid, {QStringLiteral("Ab12")}).toString(), QStringLiteral("T2"));
    EXPECT_EQ(connection.Scalar(paid, {QStringLiteral("aB12")}).toString(), QStringLiteral("T1"));
}

TEST_F(SchemaTest, WithoutAConnectionNothingHappens) {
    const QString missing = process.file(QStringLiteral("tidak-ada.db"));
    upgrade(missing);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(SchemaTest, TextComparesWithoutLetterCaseAndValuesAreStoredAsTyped) {
    const QString path = MakeDatabase(process.file(QStringLiteral("data.db")));
    db::Connection connection = OpenFile(path);
    const QString insert =
        QStringLiteral("INSERT INTO TrsTagihan (Kode, SiswaNama, Status) VALUES (?, ?, ?)");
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
    EXPECT_EQ(codes(QStringLiteral("SELECT Kode FROM trsTagihan WHERE Status = ?"),
                    {QStringLiteral("LUNAS")}),
              QStringList{QStringLiteral("T1")});
    EXPECT_EQ(codes(QStringLiteral("SELECT Kode FROM TRSTAGIHAN WHERE Status <> ?"),
                    {QStringLiteral("LUNAS")}),
              QStringList{QStringLiteral("T2")});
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
    EXPECT_NE(user.Text("Password"), QStringLiteral("rahasia"));
    EXPECT_EQ(user.Text("Password"), StoredPassword(QStringLiteral("rahasia")));
    for (const QString& right : newdb::RightsColumns()) EXPECT_EQ(user.Value(right).toInt(), 1);

    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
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
    EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT count(*) FROM MasterAkunTagihan WHERE "
                                               "AkunKode NOT IN (SELECT Kode FROM MasterAkun)"))
                  .toInt(),
              0);
}
