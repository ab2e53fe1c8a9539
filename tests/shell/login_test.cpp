// The login window: the user list, the name and password check, the skipped login and "Keluar".

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/read_outcome.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/held_clock.h"

namespace {

using shell::FrmLogin;
using shell::FrmUtama;
using shell_testing::Settle;
using shell_testing::ShellTest;

// Compared exactly against each refused pair's message, the blanks on both sides included, so
// changing the padding breaks every refusal case below.
const QString kWrongCombination =
    QStringLiteral("         Kombinasi Nama dan Password Salah        ");

// Each test starts from a file whose one user is admin with password Rahasia1; the fixture adds
// users and drives the login window as a user would.
class LoginTest : public ShellTest {
protected:
    void SetUp() override {
        ts::DatabaseOptions options;
        options.user = QStringLiteral("admin");
        options.password = QStringLiteral("Rahasia1");
        PrepareDatabase(options);
    }
    // The password is stored through ts::StoredPassword, so the row holds the form the login check
    // compares a typed password against, not the typed text itself.
    void AddUser(const QString& name, const QString& password) {
        Run(QStringLiteral("INSERT INTO MASTERUSER (Nama, Password) VALUES (?, ?)"),
            {name, ts::StoredPassword(password)});
    }
    // The connection is opened first because the window reads its users through it; this returns
    // null when the window has unloaded itself, as when an empty user table skips the login.
    FrmLogin* ShowLogin() {
        core::OpenConnection();
        FrmLogin::Show();
        Settle();
        return FrmLogin::IfLoaded();
    }
    // Types the name and password and presses Enter in the password box.
    void LogIn(FrmLogin* login, const QString& name, const QString& password) {
        // The edit text is set rather than an item chosen, so names not in the list, such as
        // nobody or o'brien, can be typed.
        login->TxtNama->setEditText(name);
        login->TxtPassword->setText(password);
        // Enter in the password box is what submits; Enter in the name box does not, as a later
        // test shows.
        QTest::keyClick(login->TxtPassword, Qt::Key_Return);
        Settle();
    }
};

// Users come in stored order with the last one preselected: admin, budi, citra leaves citra in the
// box.
TEST_F(LoginTest, ListsTheUsersInStoredOrderAndOffersTheLast) {
    AddUser(QStringLiteral("budi"), QStringLiteral("b"));
    AddUser(QStringLiteral("citra"), QStringLiteral("c"));
    FrmLogin* login = ShowLogin();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->isVisible());
    QStringList names;
    for (int i = 0; i < login->TxtNama->count(); ++i) names << login->TxtNama->itemText(i);
    EXPECT_EQ(names, (QStringList{"admin", "budi", "citra"}));
    EXPECT_EQ(login->TxtNama->currentText(), QStringLiteral("citra"));
    EXPECT_EQ(login->windowTitle(), QStringLiteral("Login User"));
}

// The name matches regardless of letter case, yet core::UserName takes the stored spelling, so
// typing ADMIN logs in as admin and the login window unloads.
TEST_F(LoginTest, ARightPairInOtherLetterCaseOpensTheMainWindowWithTheStoredName) {
    FrmLogin* login = ShowLogin();
    LogIn(login, QStringLiteral("ADMIN"), QStringLiteral("Rahasia1"));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(core::UserName, QStringLiteral("admin"));
    ASSERT_TRUE(FrmUtama::IfLoaded());
    EXPECT_TRUE(FrmUtama::IfLoaded()->isVisible());
    EXPECT_TRUE(FrmUtama::IfLoaded()->Enabled());
    EXPECT_TRUE(shell::FrmMuka::IfLoaded());
    EXPECT_FALSE(FrmLogin::IfLoaded());
}

TEST_F(LoginTest, WrongPairsAreRefusedAndTheWindowStays) {
    // kosong has an empty stored password, so the x case below is refused while an empty box at
    // the end is accepted.
    AddUser(QStringLiteral("kosong"), QString());
    struct Case {
        const char* name;
        const char* password;
    };
    const Case refused[] = {
        {"admin", "rahasia1"},   // letter case of the password counts
        {"admin ", "Rahasia1"},  // so does a blank after the name
        {"nobody", "Rahasia1"},
        {"o'brien", "x"},        // a quote is part of the name, not of the statement
        {"kosong", "x"},
    };
    FrmLogin* login = ShowLogin();
    // Each refused pair must add a message, leave the typed name in the box, open no main window
    // and set no user.
    for (const Case& c : refused) {
        LogIn(login, QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        ASSERT_FALSE(dialogs.messages().empty()) << c.name;
        EXPECT_EQ(dialogs.messages().back().text, kWrongCombination) << c.name;
        EXPECT_EQ(dialogs.messages().back().title, QString());
        EXPECT_EQ(login->TxtNama->currentText(), QString::fromUtf8(c.name));
        EXPECT_FALSE(FrmUtama::IfLoaded()) << c.name;
        EXPECT_TRUE(core::UserName.isEmpty());
    }
    // One message per case: no pair was refused silently or twice.
    EXPECT_EQ(dialogs.messages().size(), std::size(refused));
    // A stored empty password is matched by an empty box.
    LogIn(login, QStringLiteral("kosong"), QString());
    EXPECT_EQ(core::UserName, QStringLiteral("kosong"));
}

TEST_F(LoginTest, ABlankNameAsksForTheNameWithoutLoggingIn) {
    struct Case {
        const char* name;
        QString message;
    };
    const Case cases[] = {
        {"", QStringLiteral("        Isikan Username Anda         ")},
        {"   ", QStringLiteral("        Isikan Username Anda         ")},
        {" \t ", kWrongCombination},  // only blanks are trimmed: a tab is a name, and a wrong one
    };
    FrmLogin* login = ShowLogin();
    for (const Case& c : cases) {
        LogIn(login, QString::fromLatin1(c.name), QStringLiteral("Rahasia1"));
        ASSERT_FALSE(dialogs.messages().empty()) << c.name;
        EXPECT_EQ(dialogs.messages().back().text, c.message) << c.name;
    }
    // Every case gave exactly one message and none logged in, the tab case included.
    EXPECT_EQ(dialogs.messages().size(), std::size(cases));
    EXPECT_FALSE(FrmUtama::IfLoaded());
}

// The same pair that Enter in the name box ignores logs in through the button, so the refusal
// comes from the key and not from the pair.
TEST_F(LoginTest, EnterInTheNameBoxDoesNotLogIn) {
    FrmLogin* login = ShowLogin();
    login->TxtNama->setEditText(QStringLiteral("admin"));
    login->TxtPassword->setText(QStringLiteral("Rahasia1"));
    QTest::keyClick(login->TxtNama->lineEdit(), Qt::Key_Return);
    Settle();
    EXPECT_FALSE(FrmUtama::IfLoaded());
    QTest::mouseClick(login->CmdLogin, Qt::LeftButton);
    Settle();
    EXPECT_EQ(core::UserName, QStringLiteral("admin"));
}

// With no users the login is skipped straight to the main window, yet the upgrade still recreates
// the dropped MasterTA.
TEST_F(LoginTest, AnEmptyUserTableSkipsTheLoginAndStillUpgradesTheSchema) {
    Run(QStringLiteral("DELETE FROM MASTERUSER"));
    Run(QStringLiteral("DROP TABLE MasterTA"));
    // A leftover name shows that the skipped login clears core::UserName rather than keeping
    // whoever was there.
    core::UserName = QStringLiteral("left over");
    ShowLogin();
    EXPECT_TRUE(core::UserName.isEmpty());
    ASSERT_TRUE(FrmUtama::IfLoaded());
    EXPECT_TRUE(FrmUtama::IfLoaded()->isVisible());
    EXPECT_TRUE(!FrmLogin::IfLoaded() || !FrmLogin::IfLoaded()->isVisible());
    EXPECT_TRUE(ts::OpenFile(databasePath).TableExists(QStringLiteral("MasterTA")));
    EXPECT_TRUE(dialogs.messages().empty());
}

// Users that could not be read are not "no users": a file another program holds as the login
// opens leaves the login up, offering no name until the users are read, which the window does
// by itself once the file is free.
TEST_F(LoginTest, AHeldFileDoesNotSkipTheLoginAndTheUsersComeOnceItIsFree) {
    ts::HeldClock clock;
    AddUser(QStringLiteral("budi"), QStringLiteral("b"));
    // Another program takes the file right after the login's opening, so the user read that
    // follows meets the hold.
    shell_testing::HeldAtOpening otherProgram(shell_testing::HeldAtOpening::Takes::OnceOpened);
    FrmLogin* login = ShowLogin();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(login->LoginSkipped());
    EXPECT_FALSE(FrmUtama::IfLoaded());
    // An unread list offers no name and does not skip the login, unlike the empty table above.
    EXPECT_EQ(login->TxtNama->count(), 0);
    // A retry while the file is still held changes nothing.
    clock.Retry();
    EXPECT_EQ(login->TxtNama->count(), 0);
    EXPECT_FALSE(FrmUtama::IfLoaded());

    otherProgram.Release();
    // One retry after the release fills the list with both users, and the login is still asked
    // for.
    clock.Retry();
    EXPECT_GT(login->TxtNama->count(), 0);
    QStringList names;
    for (int i = 0; i < login->TxtNama->count(); ++i) names << login->TxtNama->itemText(i);
    EXPECT_EQ(names, (QStringList{"admin", "budi"}));
    EXPECT_FALSE(FrmUtama::IfLoaded());
    EXPECT_TRUE(dialogs.messages().empty());
}

// A user row that cannot be read says why, not that the name and password do not match; once it
// can be read the same pair logs in.
TEST_F(LoginTest, AUserRowThatCannotBeReadIsSaidWithItsCause) {
    FrmLogin* login = ShowLogin();
    ASSERT_TRUE(login);
    // A 50 ms busy timeout lets the login's check give up on the held file soon instead of waiting
    // out the connection's own timeout.
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 50")));
    {
        // The hold lasts only this block; the second login below, made after it, succeeds.
        db::Connection otherProgram = ts::OpenFile(databasePath);
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        LogIn(login, QStringLiteral("admin"), QStringLiteral("Rahasia1"));
    }
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // The cause is given instead of kWrongCombination, since the pair was never checked.
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("    Nama dan Password belum bisa diperiksa   \r\n    Sebab: database sedang "
                             "dipakai komputer atau program lain, ulangi sebentar lagi (database is "
                             "locked)   "));
    EXPECT_TRUE(core::UserName.isEmpty());
    EXPECT_FALSE(FrmUtama::IfLoaded());
    EXPECT_TRUE(login->isVisible());

    LogIn(login, QStringLiteral("admin"), QStringLiteral("Rahasia1"));
    EXPECT_EQ(core::UserName, QStringLiteral("admin"));
    // Still one message: the retried login added none.
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

TEST_F(LoginTest, KeluarStartsTheTwoBackupProgramsThatAreThereAndEnds) {
    for (const char* name : {"AutoBackupD.exe", "AutoBackupF.exe"})
        WriteProgramFile(QString::fromLatin1(name), QByteArray("#!/bin/sh\n"));
    FrmLogin* login = ShowLogin();
    // Keluar ends the process, seen here as a thrown platform::ProcessEnded with exit code 0
    // recorded.
    EXPECT_THROW(login->CmdBatal_Click(), platform::ProcessEnded);
    EXPECT_EQ(StartedPrograms(), QStringList{QStringLiteral("AutoBackupD.exe")});
    EXPECT_EQ(process.endedWith(), std::vector<int>{0});
}

// Without these two indexes the file looks older, so the upgrade must make them again.
TEST_F(LoginTest, AnOlderFileGetsTheBillsIndexesUnderTheWaitCursor) {
    Run(QStringLiteral("DROP INDEX TrsTagihan_Kelas_Kode"));
    Run(QStringLiteral("DROP INDEX TrsTagihan_Nama"));
    // Whether the wait cursor stood when the file was opened: the upgrade opens it anew for each
    // of its two steps, after the login's own opening.
    struct CursorAtOpen {
        // Shared, so the vector stays valid for the opener's copy of it however long that copy is
        // kept.
        std::shared_ptr<std::vector<bool>> waiting = std::make_shared<std::vector<bool>>();
        // SetOpener hands back the opener it replaces, which is put back when this scope ends so
        // later opens use it again.
        db::Opener previous = db::SetOpener([seen = waiting](const db::OpenRequest& request,
                                                              QString* error) {
            // Each opening records whether the wait cursor stood, then opens as usual through
            // db::DefaultOpener.
            const QCursor* cursor = QApplication::overrideCursor();
            seen->push_back(cursor && cursor->shape() == Qt::WaitCursor);
            return db::DefaultOpener(request, error);
        });
        ~CursorAtOpen() { db::SetOpener(std::move(previous)); }
    } opens;

    ASSERT_TRUE(ShowLogin());
    // At least three openings, the login's and the upgrade's two; the first has no wait cursor and
    // the last two do.
    ASSERT_GE(opens.waiting->size(), 3u);
    EXPECT_FALSE(opens.waiting->front());
    EXPECT_TRUE(opens.waiting->at(opens.waiting->size() - 2));
    EXPECT_TRUE(opens.waiting->back());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is itself again";
    // Both indexes exist again, so the count is 2.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                    "name IN ('TrsTagihan_Kelas_Kode', 'TrsTagihan_Nama')"))
                  .toInt(),
              2);
}

}  // namespace
