// The settings row and the user row, each read by one function: what is found, and what counts as
// not readable.

#include <gtest/gtest.h>

#include "core/records.h"
#include "tests/core/program_database.h"

namespace {

using core_testing::ProgramDatabaseTest;

class RecordsTest : public ProgramDatabaseTest {};

TEST_F(RecordsTest, TheSettingsRowIsFoundByItsKindAndReadByColumnNameInAnyCase) {
    Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ?, Nilai02 = ?, Nilai03 = ? WHERE Jenis = 'Header'"),
        {QStringLiteral("SMA HARAPAN"), QVariant(), 2.5});
    const auto row = core::ReadSettingsRow(QStringLiteral("header"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Text(QStringLiteral("NILAI01")), QStringLiteral("SMA HARAPAN"));
    EXPECT_TRUE(row->Has(QStringLiteral("nilai02")));
    EXPECT_TRUE(row->Value(QStringLiteral("Nilai02")).isNull());
    EXPECT_EQ(row->Text(QStringLiteral("Nilai02")), QString()) << "a Null value reads as empty";
    EXPECT_EQ(row->Text(QStringLiteral("Nilai03")), QStringLiteral("2.5"));
    EXPECT_FALSE(row->Has(QStringLiteral("Nilai04")));
    EXPECT_TRUE(row->Value(QStringLiteral("Nilai04")).isNull());
}

TEST_F(RecordsTest, ARowThatCannotBeReadIsNothing) {
    EXPECT_FALSE(core::ReadSettingsRow(QStringLiteral("TidakAda")));
    EXPECT_FALSE(core::ReadUserRow(QStringLiteral("tamu")));
    EXPECT_FALSE(core::ReadUserRow(QStringLiteral("admin' OR '1'='1"))) << "the name is a value";
    Run(QStringLiteral("DROP TABLE Pengaturan"));
    EXPECT_FALSE(core::ReadSettingsRow(QStringLiteral("TitleBar")));
    core::Conn = db::Connection();
    EXPECT_FALSE(core::ReadUserRow(QStringLiteral("admin")));
    EXPECT_EQ(core::ReadUserList().count, 0);
}

TEST_F(RecordsTest, TheUserRowIsTheFirstWhoseNameMatchesInAnyCase) {
    Run(QStringLiteral("INSERT INTO MASTERUSER (Nama, Password) VALUES (?, ?)"),
        {QStringLiteral("ADMIN"), QStringLiteral("kedua")});
    const auto user = core::ReadUserRow(QStringLiteral("Admin"));
    ASSERT_TRUE(user);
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

}  // namespace
