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

}  // namespace
