// The rights rule: only a readable No withholds; a row, column or table the file lacks grants, and
// a read that fails grants nothing.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/connection.h"
#include "core/globals.h"
#include "core/user_rights.h"
#include "tests/core/program_database.h"
#include "tests/support/damaged_file.h"

// The table shows which stored values read as yes: 1 and -1 do while 0 does not, and the padded
// text " -1 " does too, so blanks around a stored word are ignored; "No", "False", "0" and a null
// variant read as no.
TEST(HoldsYes, ReadsTheStoredFormsOfYes) {
    struct Case {
        QVariant value;
        bool yes;
    } cases[] = {
        {1, true},           {-1, true},          {0, false},
        {true, true},        {false, false},      {QStringLiteral("True"), true},
        {QStringLiteral("yes"), true},            {QStringLiteral(" -1 "), true},
        {QStringLiteral("No"), false},            {QStringLiteral("False"), false},
        {QString(), false},  {QVariant(), false}, {QStringLiteral("0"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::HoldsYes(c.value), c.yes) << c.value.toString().toStdString();
}

class UserRightsTest : public core_testing::ProgramDatabaseTest {
protected:
    // Every MASTERUSER row gets two readable Nos before each test; the other two names asked for
    // are left as the fixture stores them.
    UserRightsTest() { Run(QStringLiteral("UPDATE MASTERUSER SET SiswaA = 0, KelasB = 0")); }
    core::ReadOutcome<std::vector<bool>> read(const QString& user) {
        // Rights come back in the order asked. "kelasb" differs only in case from the KelasB
        // column set to 0 and still reads as No, and TidakAda names no column of the table.
        return core::ReadUserRights(user, {QStringLiteral("SiswaA"), QStringLiteral("kelasb"),
                                           QStringLiteral("TagihanC"), QStringLiteral("TidakAda")});
    }
    // The read is expected to succeed; on failure an empty vector is returned so the comparison
    // fails too and the empty outcome is never dereferenced.
    std::vector<bool> rightsOf(const QString& user) {
        const auto rights = read(user);
        EXPECT_TRUE(rights.Found());
        return rights.Found() ? *rights : std::vector<bool>{};
    }
};

TEST_F(UserRightsTest, AReadableNoWithholdsAndAMissingColumnGrants) {
    // The two zeroed columns withhold, and TagihanC and the missing TidakAda grant.
    EXPECT_EQ(rightsOf(QStringLiteral("ADMIN")), (std::vector<bool>{false, false, true, true}));
}

TEST_F(UserRightsTest, AnUnknownUserOrAFileWithoutTheTableGrantsEverything) {
    // "tamu" has no row, so every right is granted.
    EXPECT_EQ(rightsOf(QStringLiteral("tamu")), (std::vector<bool>{true, true, true, true}));
    // A name holding quotes and OR finds no row either and grants all; had it matched as query
    // text, the zeroed rows would have shown false.
    EXPECT_EQ(rightsOf(QStringLiteral("admin' OR '1'='1")),
              (std::vector<bool>{true, true, true, true}));
    // With no table at all, the read still succeeds and grants everything rather than failing.
    Run(QStringLiteral("DROP TABLE MASTERUSER"));
    EXPECT_EQ(rightsOf(QStringLiteral("admin")), (std::vector<bool>{true, true, true, true}));
}

// Rights that cannot be read are not known, and grant nothing: a file another program holds, a
// damaged page of the user table, no database open at all, or a connection whose opening met a
// held file.
TEST_F(UserRightsTest, AReadThatFailsGrantsNothingAndSaysWhy) {
    // An empty connection means no database is open, and reads for a known and an unknown user
    // both fail.
    core::Conn = db::Connection();
    EXPECT_TRUE(read(QStringLiteral("admin")).Failed()) << "no database open";
    EXPECT_TRUE(read(QStringLiteral("tamu")).Failed());
    {
        db::Connection otherProgram = testing_support::OpenFile(databasePath);
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        // While another connection holds an exclusive lock, opening with only a moment's wait
        // fails and leaves Conn closed.
        EXPECT_FALSE(core::OpenConnection(core::OpeningWait::Moment));
        ASSERT_FALSE(core::Conn.IsOpen());
        const auto unopened = read(QStringLiteral("tamu"));
        ASSERT_TRUE(unopened.Failed()) << "a connection that could not be opened grants nothing";
        EXPECT_TRUE(unopened.Failure().Busy()) << "and says why it could not";
    }
    core::Conn = testing_support::OpenFile(databasePath);

    {
        db::Connection otherProgram = testing_support::OpenFile(databasePath);
        // A 20 ms busy timeout keeps the read against the held file from waiting long.
        ASSERT_TRUE(core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 20")));
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        const auto held = read(QStringLiteral("admin"));
        ASSERT_TRUE(held.Failed());
        EXPECT_TRUE(held.Failure().Busy());
        // An unknown user fails here too rather than being granted all, since a missing row cannot
        // be told from an unread one.
        EXPECT_TRUE(read(QStringLiteral("tamu")).Failed()) << "not known to be missing either";
    }
    // otherProgram left its block, releasing the lock, so the same read gives the stored rights
    // again.
    EXPECT_EQ(rightsOf(QStringLiteral("admin")), (std::vector<bool>{false, false, true, true}))
        << "as stored once the file is free";

    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("rusak.db"));
    core::Conn = db::Connection();
    ASSERT_TRUE(QFile::copy(databasePath, copy));
    // The copy's MASTERUSER root page is damaged, and a count above zero is required; the original
    // file stays whole.
    ASSERT_GT(testing_support::DamageTablePage(copy, QStringLiteral("MASTERUSER"),
                                               testing_support::DamagedPage::Root),
              0);
    core::Conn = testing_support::OpenFile(copy);
    const auto damaged = read(QStringLiteral("admin"));
    ASSERT_TRUE(damaged.Failed());
    // A damaged page fails the read, but its cause is not reported as busy.
    EXPECT_FALSE(damaged.Failure().Busy());
}
