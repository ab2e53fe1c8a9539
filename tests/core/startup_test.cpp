// The start-up road and the failed-connection restart.

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <functional>

#include "core/connection.h"
#include "core/globals.h"
#include "core/read_outcome.h"
#include "core/startup.h"
#include "tests/support/fixtures.h"
#include "tests/support/held_clock.h"

using namespace testing_support;

namespace {

struct RecordedWindows : core::StartupWindows {
    QStringList shown;
    QStringList causes;  // what the held-file window said at each try
    bool waiting = false;
    // How many loads of the login find the file held, and why.
    int loadsHeld = 0;
    core::ReadFailure heldBy;
    bool LoadLogin(core::ReadFailure* held) override {
        if (loadsHeld == 0) return true;
        --loadsHeld;
        *held = heldBy;
        return false;
    }
    void ShowLogin() override { shown << QStringLiteral("login"); }
    void ShowDatabaseLocation() override { shown << QStringLiteral("location"); }
    void ShowWaitingForFile(const QString& cause) override {
        if (!waiting) shown << QStringLiteral("waiting");
        waiting = true;
        causes << cause;
    }
    void CloseWaitingForFile() override {
        waiting = false;
        shown << QStringLiteral("waited");
    }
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

namespace {

// Another program holding the whole database file until Release() (or its end).
class OtherProgramHolds {
public:
    explicit OtherProgramHolds(const QString& path) : holder_(OpenFile(path)) {
        EXPECT_TRUE(holder_.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    void Release() { holder_ = db::Connection(); }

private:
    db::Connection holder_;
};

const QString kHeldCause = QStringLiteral(
    "database sedang dipakai komputer atau program lain, ulangi sebentar lagi (database is locked)");

}  // namespace

// A file another program holds is waited for, not given up at once: the first opening waits only
// a moment and, held, is the only one tried; the waiting window says so with the cause, and the
// login follows by itself once the file is free.
TEST_F(StartupTest, AHeldFileIsWaitedForAndTheLoginFollowsOnceItIsFree) {
    testing_support::HeldClock clock;
    const QString path = MakeDatabase(process.file(QStringLiteral("sekolah.db")));
    writeIni(path.toUtf8() + "\r\n");
    RecordedOpener opener;
    OtherProgramHolds otherProgram(path);

    const int waited = clock.MomentsWaited();
    core::Main();
    EXPECT_EQ(clock.MomentsWaited(), waited + 1) << "the first opening waits a moment only";
    EXPECT_EQ(opener.attempts().size(), 1u) << "another password cannot help a held file";
    EXPECT_EQ(windows.shown, QStringList{QStringLiteral("waiting")});
    ASSERT_EQ(windows.causes.size(), 1);
    EXPECT_EQ(windows.causes[0], kHeldCause);
    EXPECT_TRUE(core::WaitingForHeldFile());

    // Still held a few tries later: still waiting, nothing else shown.
    clock.Retry();
    clock.Retry();
    EXPECT_EQ(windows.causes.size(), 3);
    EXPECT_EQ(clock.MomentsWaited(), waited + 3) << "each try a moment";
    EXPECT_EQ(windows.shown, QStringList{QStringLiteral("waiting")});

    otherProgram.Release();
    clock.Retry();
    EXPECT_EQ(windows.shown, (QStringList{"waiting", "waited", "login"}));
    EXPECT_TRUE(core::Conn.IsOpen());
    EXPECT_FALSE(core::WaitingForHeldFile());
    EXPECT_TRUE(dialogs.messages().empty());
}

// The file found held by the login's load, after the start's own opening found it free: the
// waiting window is up at once with the load's cause, the start waits there and tries again
// (opening the file and loading the login anew), and the login shows only once a load found the
// file free, the waiting window gone before it.
TEST_F(StartupTest, ALoginLoadThatFindsTheFileHeldIsWaitedForInTheWaitingWindow) {
    testing_support::HeldClock clock;
    const QString path = MakeDatabase(process.file(QStringLiteral("sekolah.db")));
    writeIni(path.toUtf8() + "\r\n");
    windows.loadsHeld = 2;
    windows.heldBy = {SQLITE_BUSY, QStringLiteral("database is locked")};

    core::Main();
    EXPECT_EQ(windows.shown, QStringList{QStringLiteral("waiting")});
    EXPECT_EQ(windows.causes, QStringList{kHeldCause});
    EXPECT_TRUE(core::WaitingForHeldFile());
    clock.Retry();
    EXPECT_EQ(windows.shown, QStringList{QStringLiteral("waiting")});
    EXPECT_EQ(windows.causes.size(), 2);
    clock.Retry();
    EXPECT_EQ(windows.shown, (QStringList{"waiting", "waited", "login"}));
    EXPECT_FALSE(core::WaitingForHeldFile());
    EXPECT_TRUE(dialogs.messages().empty());
}

// Held past the wait, the user is told so in plain words, and then the database-location window
// opens, as after any opening that fails.
TEST_F(StartupTest, AFileHeldPastTheWaitIsToldThenTheLocationWindowOpens) {
    FixedClock clock(QDateTime(QDate(2026, 7, 1), QTime(7, 0, 0)));
    testing_support::HeldClock tries;
    const QString path = MakeDatabase(process.file(QStringLiteral("sekolah.db")));
    writeIni(path.toUtf8() + "\r\n");
    OtherProgramHolds otherProgram(path);

    core::Main();
    ASSERT_EQ(windows.shown, QStringList{QStringLiteral("waiting")});
    clock.set(QDateTime(QDate(2026, 7, 1), QTime(7, 0, core::kHeldFileWaitSeconds - 1)));
    tries.Retry();
    EXPECT_EQ(windows.causes.size(), 2);
    EXPECT_EQ(windows.shown, QStringList{QStringLiteral("waiting")}) << "not yet given up";

    clock.set(QDateTime(QDate(2026, 7, 1), QTime(7, 0, core::kHeldFileWaitSeconds)));
    tries.Retry();
    EXPECT_EQ(windows.shown, (QStringList{"waiting", "waited", "location"}));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("    Database masih dipakai program lain, jadi belum bisa dibuka.   \r\n"
                             "    Tutup dulu program lain itu lalu jalankan program ini lagi, atau "
                             "pilih lokasi database yang lain.   "));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Database Dipakai"));
    EXPECT_EQ(dialogs.messages()[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_FALSE(core::WaitingForHeldFile());
    EXPECT_FALSE(core::Conn.IsOpen());
}

// Only a held file is waited for: a file that is no database fails all three openings at once,
// with no message, as before.
TEST_F(StartupTest, AFileThatIsNoDatabaseIsNotWaitedFor) {
    QFile file(process.file(QStringLiteral("bukan.db")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    writeIni(file.fileName().toUtf8() + "\r\n");
    RecordedOpener opener;
    core::Main();
    EXPECT_EQ(opener.attempts().size(), 3u);
    EXPECT_EQ(windows.shown, QStringList{QStringLiteral("location")});
    EXPECT_FALSE(core::WaitingForHeldFile());
    EXPECT_TRUE(dialogs.messages().empty());
}
