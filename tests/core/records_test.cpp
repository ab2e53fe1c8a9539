// The settings row and the user row, each read by one function: what is found, and what counts as
// not readable.

#include <gtest/gtest.h>

#include <QFile>
#include <cstdio>
#include <functional>

#include "core/records.h"
#include "tests/core/program_database.h"

namespace {

using core_testing::ProgramDatabaseTest;

class RecordsTest : public ProgramDatabaseTest {};

TEST_F(RecordsTest, TheSettingsRowIsFoundByItsKindAndReadByColumnNameInAnyCase) {
    Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ?, Nilai02 = ?, Nilai03 = ? WHERE Jenis = 'Header'"),
        {QStringLiteral("SMA HARAPAN"), QVariant(), 2.5});
    const auto row = core::ReadSettingsRow(QStringLiteral("header"));
    ASSERT_TRUE(row.Found());
    EXPECT_EQ(row->Text(QStringLiteral("NILAI01")), QStringLiteral("SMA HARAPAN"));
    EXPECT_TRUE(row->Has(QStringLiteral("nilai02")));
    EXPECT_TRUE(row->Value(QStringLiteral("Nilai02")).isNull());
    EXPECT_EQ(row->Text(QStringLiteral("Nilai02")), QString()) << "a Null value reads as empty";
    EXPECT_EQ(row->Text(QStringLiteral("Nilai03")), QStringLiteral("2.5"));
    EXPECT_FALSE(row->Has(QStringLiteral("Nilai04")));
    EXPECT_TRUE(row->Value(QStringLiteral("Nilai04")).isNull());
}

TEST_F(RecordsTest, ARowNotThereIsMissingAndAReadThatCannotRunIsAFailure) {
    EXPECT_TRUE(core::ReadSettingsRow(QStringLiteral("TidakAda")).Missing());
    EXPECT_TRUE(core::ReadUserRow(QStringLiteral("tamu")).Missing());
    EXPECT_TRUE(core::ReadUserRow(QStringLiteral("admin' OR '1'='1")).Missing()) << "the name is a value";
    Run(QStringLiteral("DROP TABLE Pengaturan"));
    EXPECT_TRUE(core::ReadSettingsRow(QStringLiteral("TitleBar")).Failed());
    core::Conn = db::Connection();
    EXPECT_TRUE(core::ReadUserRow(QStringLiteral("admin")).Failed());
    EXPECT_EQ(core::ReadUserList().count, 0);
}

TEST_F(RecordsTest, TheUserRowIsTheFirstWhoseNameMatchesInAnyCase) {
    Run(QStringLiteral("INSERT INTO MASTERUSER (Nama, Password) VALUES (?, ?)"),
        {QStringLiteral("ADMIN"), QStringLiteral("kedua")});
    const auto user = core::ReadUserRow(QStringLiteral("Admin"));
    ASSERT_TRUE(user.Found());
    EXPECT_EQ(user->Text(QStringLiteral("Nama")), QStringLiteral("admin"));
    EXPECT_EQ(user->Text(QStringLiteral("Password")), testing_support::StoredPassword(QStringLiteral("rahasia")));
}

TEST_F(RecordsTest, TheUserListCountsEveryRowAndNamesThoseThatHaveOne) {
    Run(QStringLiteral("INSERT INTO MASTERUSER (Nama) VALUES (NULL), ('budi')"));
    const core::UserList users = core::ReadUserList();
    EXPECT_EQ(users.count, 3);
    EXPECT_EQ(users.names, (QStringList{"admin", "budi"}));
    Run(QStringLiteral("DROP TABLE MASTERUSER"));
    EXPECT_EQ(core::ReadUserList().count, 0);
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
    int n = 0;
    for (const Case& c : cases) {
        const QString kode = QStringLiteral("B%1").arg(++n);
        const bool refused = !c.kept.isValid();
        EXPECT_EQ(core::InsertRecord(core::Conn, QStringLiteral("TrsTagihan"),
                                     {{QStringLiteral("Kode"), kode}, {QStringLiteral("TanggalJT"), c.given}}),
                  !refused)
            << c.given.toString().toStdString();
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
             return core::InsertRecord(core::Conn, QStringLiteral("MasterKelas"), {{kode, QStringLiteral("7a")}}, f);
         },
         Cause::KeyTaken, QStringLiteral("Tidak berhasil menyimpan data, mungkin ada kode yang sama   "), QString()},
        {"a key taken by an edit",
         [&](core::WriteFailure* f) {
             core::InsertRecord(core::Conn, QStringLiteral("MasterKelas"), {{kode, QStringLiteral("7B")}});
             return core::UpdateRecord(core::Conn, QStringLiteral("MasterKelas"), kode, QStringLiteral("7B"),
                                       {{kode, QStringLiteral("7A")}}, f);
         },
         Cause::KeyTaken, QStringLiteral("Tidak berhasil menyimpan data, mungkin ada kode yang sama   "), QString()},
        {"an edit of a record gone",
         [&](core::WriteFailure* f) {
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
             db::Connection closed;
             return core::InsertRecord(closed, QStringLiteral("MasterKelas"), {{kode, QStringLiteral("8A")}}, f);
         },
         Cause::Database, QStringLiteral("Tidak berhasil menyimpan data   \r\nSebab: database tidak terbuka   "),
         QStringLiteral("    Data tidak berhasil dihapus   \r\n    Sebab: database tidak terbuka   ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::WriteFailure failure;
        EXPECT_FALSE(c.write(&failure));
        EXPECT_EQ(failure.cause, c.cause);
        EXPECT_EQ(core::SaveFailedMessage(failure), c.saveMessage);
        if (!c.deleteMessage.isNull()) EXPECT_EQ(core::DeleteFailedMessage(failure), c.deleteMessage);
    }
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
    const QString message = core::SaveFailedMessage(failure);
    EXPECT_TRUE(message.startsWith(QStringLiteral(
        "Tidak berhasil menyimpan data   \r\nSebab: file database sudah diganti atau dipindahkan "
        "sejak dibuka, tutup jendela ini lalu buka lagi (")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("hanya bisa dibaca"))) << message.toStdString();
}

}  // namespace
