#pragma once
// A program folder holding a new database file that DatabasePath names, with Conn open on it and
// the globals clean before and after: what the tests of core's database reads share.

#include <gtest/gtest.h>

#include "core/connection.h"
#include "core/globals.h"
#include "tests/support/fixtures.h"

namespace core_testing {

class ProgramDatabaseTest : public ::testing::Test {
protected:
    ProgramDatabaseTest() {
        core::AppTitle = QStringLiteral("TARVELO (BOLVE)");
        databasePath = testing_support::MakeDatabase(process.file(QStringLiteral("school.db")));
        core::DatabasePath = databasePath;
        EXPECT_TRUE(core::OpenConnection());
    }
    // Runs a statement on the file directly, beside the program's connection.
    void Run(const QString& sql, const QVariantList& values = {}) {
        testing_support::RunOn(databasePath, sql, values);
    }

    testing_support::CleanGlobals globals;
    testing_support::RecordedProcess process;
    QString databasePath;
};

}  // namespace core_testing
