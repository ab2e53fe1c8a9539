// The start-up road and the failed-connection restart.

#include <QFile>
#include <gtest/gtest.h>

#include "core/connection.h"
#include "core/globals.h"
#include "core/startup.h"
#include "tests/support/fixtures.h"

using namespace testing_support;

namespace {

struct RecordedWindows : core::StartupWindows {
    QStringList shown;
    void ShowLogin() override { shown << QStringLiteral("login"); }
    void ShowDatabaseLocation() override { shown << QStringLiteral("location"); }
};

class StartupTest : public ::testing::Test {
protected:
    StartupTest() { core::SetStartupWindows(&windows); }
    ~StartupTest() override { core::SetStartupWindows(nullptr); }

    void writeIni(const QByteArray& content) {
        QFile file(process.file(QStringLiteral("database.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    CleanGlobals globals;
    RecordedProcess process;
    RecordedDialogs dialogs;
    RecordedWindows windows;
};

}  // namespace

TEST_F(StartupTest, GoodDatabaseShowsTheLogin) {
    const QString path = MakeDatabase(process.file(QStringLiteral("sekolah.db")));
    writeIni(path.toUtf8() + "\r\n");
    core::Main();
    EXPECT_EQ(core::AppTitle, QStringLiteral("TARVELO (BOLVE)"));
    EXPECT_EQ(core::DatabasePath, path);
    EXPECT_TRUE(core::Conn.IsOpen());
    EXPECT_EQ(windows.shown, QStringList{QStringLiteral("login")});
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StartupTest, UnusableLocationShowsTheLocationWindowWithoutAMessage) {
    for (const QByteArray& ini : {QByteArray(), QByteArray("/tidak/ada.db\r\n")}) {
        windows.shown.clear();
        if (!ini.isEmpty()) writeIni(ini);
        core::Main();
        EXPECT_EQ(windows.shown, QStringList{QStringLiteral("location")}) << ini.constData();
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StartupTest, ReportConnectionFailedWarnsRestartsTheSameProgramAndEnds) {
    EXPECT_THROW(core::ReportConnectionFailed(), platform::ProcessEnded);

    ASSERT_EQ(dialogs.messages().size(), 1u);
    const auto& message = dialogs.messages()[0];
    EXPECT_EQ(message.text, QStringLiteral(
        "Lokasi database yang anda pilih tidak bisa diakses, koneksi gagal !         "));
    EXPECT_EQ(message.title, QStringLiteral("Koneksi Gagal"));
    EXPECT_EQ(message.icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(message.buttons, platform::MessageButtons::Ok);

    ASSERT_EQ(process.started().size(), 1u);
    EXPECT_EQ(process.started()[0].program, process.file(QStringLiteral("tarvelo")));
    EXPECT_TRUE(process.started()[0].arguments.isEmpty());
    EXPECT_EQ(process.endedWith().size(), 1u);
}
