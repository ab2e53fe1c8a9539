// Start-up's choice of window, and the database-location window: testing a chosen file,
// restarting on a bad one, and remembering a good one in database.ini.

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTemporaryDir>

#include "controls/gloss_button.h"
#include "core/startup.h"
#include "shell/startup_windows.h"
#include "tests/shell/shell_fixture.h"

namespace {

using shell::FrmLogin;
using shell::FrmLokasiDatabase;
using shell_testing::Settle;
using shell_testing::ShellTest;

const QString kConnectionFailed =
    QStringLiteral("Lokasi database yang anda pilih tidak bisa diakses, koneksi gagal !         ");

class DatabaseLocationTest : public ShellTest {
protected:
    DatabaseLocationTest() { core::SetStartupWindows(&windows); }
    ~DatabaseLocationTest() override { core::SetStartupWindows(nullptr); }

    QString DatabaseIni() {
        QFile file(process.file(QStringLiteral("database.ini")));
        if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<none>");
        return QString::fromUtf8(file.readAll());
    }
    FrmLokasiDatabase* StartWithBadIni() {
        WriteProgramFile(QStringLiteral("database.ini"), QStringLiteral("/nowhere/school.db\r\n"));
        core::Main();
        Settle();
        return FrmLokasiDatabase::IfLoaded();
    }

    shell::ShellStartupWindows windows;
};

TEST_F(DatabaseLocationTest, AGoodDatabaseIniOpensTheLogin) {
    PrepareDatabase();
    core::DatabasePath.clear();
    core::Main();
    Settle();
    ASSERT_TRUE(FrmLogin::IfLoaded());
    EXPECT_TRUE(FrmLogin::IfLoaded()->isVisible());
    EXPECT_FALSE(FrmLokasiDatabase::IfLoaded());
}

TEST_F(DatabaseLocationTest, ABadDatabaseIniOpensTheLocationWindowWithItsPath) {
    FrmLokasiDatabase* window = StartWithBadIni();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Select Database Location"));
    EXPECT_EQ(window->TxtLokasi->text(), QStringLiteral("/nowhere/school.db"));
    EXPECT_FALSE(FrmLogin::IfLoaded());
    EXPECT_EQ(shell::LogoutOnClose, 0);
}

TEST_F(DatabaseLocationTest, OkOnABadFileReportsItAndRestarts) {
    FrmLokasiDatabase* window = StartWithBadIni();
    struct Case {
        const char* typed;
        const char* tested;  // the path the test was made on: blanks removed, tabs kept
    };
    const Case cases[] = {
        {"/still/nowhere.db", "/still/nowhere.db"},
        {"   ", ""},
        {" \t/still/nowhere.db\t ", "\t/still/nowhere.db\t"},
    };
    for (const auto& [typed, tested] : cases) {
        window->TxtLokasi->setText(QString::fromLatin1(typed));
        EXPECT_THROW(window->CmdOK_Click(), platform::ProcessEnded) << typed;
        EXPECT_EQ(core::DatabasePath, QString::fromLatin1(tested));
        ASSERT_FALSE(dialogs.messages().empty());
        EXPECT_EQ(dialogs.messages().back().text, kConnectionFailed);
        EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("Koneksi Gagal"));
        ASSERT_FALSE(process.started().empty());
        EXPECT_EQ(process.started().back().program, platform::Process().ExecutablePath());
        EXPECT_EQ(DatabaseIni(), QStringLiteral("/nowhere/school.db\r\n"));
    }
    EXPECT_EQ(process.endedWith(), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(FrmLogin::IfLoaded());
}

TEST_F(DatabaseLocationTest, OkOnAGoodFileShowsTheLoginThenRemembersTheTrimmedPath) {
    FrmLokasiDatabase* window = StartWithBadIni();
    const QString path = ts::MakeDatabase(process.file(QStringLiteral("chosen.db")));
    window->TxtLokasi->setText(QStringLiteral("  ") + path + QStringLiteral("  "));
    window->CmdOK_Click();
    Settle();
    EXPECT_EQ(core::DatabasePath, path);
    ASSERT_TRUE(FrmLogin::IfLoaded());
    EXPECT_TRUE(FrmLogin::IfLoaded()->isVisible());
    EXPECT_FALSE(FrmLokasiDatabase::IfLoaded());
    EXPECT_EQ(DatabaseIni(), path + QStringLiteral("\r\n"));
    EXPECT_TRUE(process.endedWith().empty());
    EXPECT_TRUE(dialogs.messages().empty());
}

// A good file whose location cannot be remembered (here something that is no file stands under
// database.ini's name): the login opens on it all the same, and the user is told that the next
// start will ask again, and why.
TEST_F(DatabaseLocationTest, OkOnAGoodFileWhoseLocationCannotBeSavedSaysSoAndGoesOn) {
    FrmLokasiDatabase* window = StartWithBadIni();
    ASSERT_TRUE(window);
    const QString ini = process.file(QStringLiteral("database.ini"));
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir().mkdir(ini));
    const QString path = ts::MakeDatabase(process.file(QStringLiteral("chosen.db")));
    window->TxtLokasi->setText(path);
    window->CmdOK_Click();
    Settle();
    EXPECT_EQ(core::DatabasePath, path);
    ASSERT_TRUE(FrmLogin::IfLoaded());
    EXPECT_TRUE(FrmLogin::IfLoaded()->isVisible());
    EXPECT_TRUE(QFileInfo(ini).isDir());
    EXPECT_EQ(QDir(process.folder()).entryList({QStringLiteral("database.ini*")},
                                               QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("database.ini")})
        << "no temporary file left beside it";
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString text = dialogs.messages()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("    Lokasi database tidak bisa disimpan di ") + ini +
                                QStringLiteral(".   \r\n    Sebab: ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(
        "   \r\n    Database ini tetap dipakai sekarang, tetapi saat program dijalankan lagi lokasi "
        "database akan ditanyakan lagi.   ")))
        << text.toStdString();
    EXPECT_FALSE(text.section(QStringLiteral("Sebab: "), 1).section(QStringLiteral("   \r\n"), 0, 0).isEmpty())
        << "the cause is said";
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Lokasi Database Tidak Tersimpan"));
    EXPECT_TRUE(process.endedWith().empty());
}

// A good file another program holds through the opening's wait: the wait cursor from the moment
// Ok is pressed, then the window says the file is in use and why, and stays, remembering nothing
// and restarting nothing; Ok once the file is free goes on to the login.
TEST_F(DatabaseLocationTest, OkOnAHeldFileSaysItIsInUseWithTheCauseAndStays) {
    FrmLokasiDatabase* window = StartWithBadIni();
    ASSERT_TRUE(window);
    const QString path = ts::MakeDatabase(process.file(QStringLiteral("chosen.db")));
    window->TxtLokasi->setText(path);
    ts::ShortWaits shortWaits;
    struct CursorAtOpen {
        std::shared_ptr<std::vector<bool>> waiting = std::make_shared<std::vector<bool>>();
        db::Opener previous = db::SetOpener([seen = waiting, this](const db::OpenRequest& request,
                                                                  QString* error) {
            const QCursor* cursor = QApplication::overrideCursor();
            seen->push_back(cursor && cursor->shape() == Qt::WaitCursor);
            return previous(request, error);
        });
        ~CursorAtOpen() { db::SetOpener(std::move(previous)); }
    } opens;
    {
        db::Connection otherProgram = ts::OpenFile(path);
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        window->CmdOK_Click();
    }
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("    Database sedang dipakai program lain, jadi belum bisa dibuka.   \r\n"
                             "    Sebab: database sedang dipakai komputer atau program lain, ulangi "
                             "sebentar lagi (database is locked)   \r\n"
                             "    Tunggu sebentar lalu klik Ok lagi, atau pilih lokasi database yang "
                             "lain.   "));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Database Dipakai"));
    ASSERT_EQ(opens.waiting->size(), 1u) << "a held file ends the tries at once";
    EXPECT_TRUE(opens.waiting->front()) << "the wait cursor stands while the opening waits";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(process.endedWith().empty());
    EXPECT_TRUE(process.started().empty()) << "no restart on the file remembered before";
    EXPECT_EQ(DatabaseIni(), QStringLiteral("/nowhere/school.db\r\n"));
    EXPECT_EQ(FrmLokasiDatabase::IfLoaded(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(FrmLogin::IfLoaded());

    window->CmdOK_Click();
    Settle();
    EXPECT_EQ(dialogs.messages().size(), 1u);
    ASSERT_TRUE(FrmLogin::IfLoaded());
    EXPECT_TRUE(FrmLogin::IfLoaded()->isVisible());
    EXPECT_EQ(DatabaseIni(), path + QStringLiteral("\r\n"));
}

TEST_F(DatabaseLocationTest, AnEmptyBoxAsksForALocation) {
    FrmLokasiDatabase* window = StartWithBadIni();
    window->TxtLokasi->clear();
    window->CmdOK_Click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Please select the database location"));
    EXPECT_EQ(dialogs.messages()[0].title, QString());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(process.endedWith().empty());
}

TEST_F(DatabaseLocationTest, BrowsePutsTheChosenFileInTheBoxAndACancelTheLastChoice) {
    FrmLokasiDatabase* window = StartWithBadIni();
    window->CmdCari_Click();  // cancelled before anything was chosen: the box empties
    EXPECT_EQ(window->TxtLokasi->text(), QString());
    dialogs.chooseFile(QStringLiteral("/data/sekolah.db"));
    window->CmdCari_Click();
    EXPECT_EQ(window->TxtLokasi->text(), QStringLiteral("/data/sekolah.db"));
    window->TxtLokasi->setText(QStringLiteral("typed"));
    window->CmdCari_Click();
    EXPECT_EQ(window->TxtLokasi->text(), QStringLiteral("/data/sekolah.db"));
    ASSERT_EQ(dialogs.fileRequests().size(), 3u);
    EXPECT_EQ(dialogs.fileRequests()[0].title, QStringLiteral("Lokasi File Database"));
    EXPECT_EQ(dialogs.fileRequests()[0].initialPath, process.folder());
    EXPECT_TRUE(dialogs.fileRequests()[0].filter.startsWith(
        QStringLiteral("File Database Access 2000-2007  (*.mdb, * accdb)")));
}

TEST_F(DatabaseLocationTest, CancelEndsTheProgram) {
    FrmLokasiDatabase* window = StartWithBadIni();
    EXPECT_THROW(window->CmdKeluar_Click(), platform::ProcessEnded);
    EXPECT_EQ(process.endedWith(), std::vector<int>{0});
    EXPECT_TRUE(process.started().empty());
}

// Closed by the window system, the window ends the program from inside Qt's close handling. The
// recorded end cannot stand in here: its exception would unwind through Qt, which is built
// without exceptions and would leave its own state behind. So the window closes in a child
// process under the program's own end, which must end it at once with code 0.
TEST_F(DatabaseLocationTest, ClosingTheWindowEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the application's threads are running
    FrmLokasiDatabase* window = StartWithBadIni();
    // The child ends the program's way, past the destructors that remove the temporary folders
    // the test program's start made in it: they go into a folder of this test's, removed with it.
    QTemporaryDir childTemporary;
    const QByteArray temporaryBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", childTemporary.path().toLocal8Bit());
    EXPECT_EXIT(
        {
            auto recorded = platform::SetProcessHost(nullptr);  // the program's own end
            window->close();
            platform::SetProcessHost(std::move(recorded));
        },
        testing::ExitedWithCode(0), "");
    if (temporaryBefore.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temporaryBefore);
}

}  // namespace
