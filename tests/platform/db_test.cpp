// The database layer: which file a connection string names, bound values, transactions.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/db/connection.h"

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
