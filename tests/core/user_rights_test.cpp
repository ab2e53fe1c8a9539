// The rights rule: only a readable No withholds; whatever cannot be read grants.

#include <gtest/gtest.h>

#include "core/connection.h"
#include "core/globals.h"
#include "core/user_rights.h"
#include "tests/core/program_database.h"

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
    UserRightsTest() { Run(QStringLiteral("UPDATE MASTERUSER SET SiswaA = 0, KelasB = 0")); }
    std::vector<bool> rightsOf(const QString& user) {
        return core::ReadUserRights(user, {QStringLiteral("SiswaA"), QStringLiteral("kelasb"),
                                           QStringLiteral("TagihanC"), QStringLiteral("TidakAda")});
    }
};

TEST_F(UserRightsTest, AReadableNoWithholdsAndAMissingColumnGrants) {
    EXPECT_EQ(rightsOf(QStringLiteral("ADMIN")), (std::vector<bool>{false, false, true, true}));
}

TEST_F(UserRightsTest, AnUnknownUserOrAnUnreadableDatabaseGrantsEverything) {
    EXPECT_EQ(rightsOf(QStringLiteral("tamu")), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(rightsOf(QStringLiteral("admin' OR '1'='1")),
              (std::vector<bool>{true, true, true, true}));
    core::Conn = db::Connection();
    EXPECT_EQ(rightsOf(QStringLiteral("admin")), (std::vector<bool>{true, true, true, true}));
}
