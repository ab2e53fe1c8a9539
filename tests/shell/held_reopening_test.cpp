// Every re-opening of the connection the program makes on its own, met by another program that
// takes the file whole at that very moment and holds it a while: no login is skipped and no right
// is granted on the strength of a connection that could not be opened, during the hold or after
// it, and once the file is free the users and the rights are read as stored.

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <ostream>

#include "core/mail_queue.h"
#include "core/records.h"
#include "core/schema.h"
#include "core/user_rights.h"
#include "shell/menu.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/held_clock.h"

namespace {

using shell::FrmLogin;
using shell::FrmUtama;
using shell_testing::Settle;
using shell_testing::SettleUntil;

class HeldReopeningTest;

struct Reopening {
    const char* name;
    bool backupPutBack;  // the file at the path was replaced by a backup before the re-opening
    std::function<void(HeldReopeningTest&)> reopen;
};

void PrintTo(const Reopening& reopening, std::ostream* out) { *out << reopening.name; }

QStringList ButtonKeys(const FrmUtama* main) {
    QStringList keys;
    const auto& model = main->OKVRibbon1->Model();
    for (int i = 0; i < model.ButtonCount(); ++i) keys << model.Button(i).ButID;
    return keys;
}

QStringList MenuColumns() {
    QStringList columns;
    for (const shell::MenuButton& button : shell::kMenuButtons)
        columns << QString::fromLatin1(button.rightsColumn);
    return columns;
}

class HeldReopeningTest : public shell_testing::ShellTest,
                          public ::testing::WithParamInterface<Reopening> {
protected:
    HeldReopeningTest() {
        PrepareDatabase();
        // A clerk whose one right is the payment desk, in the file; the backup grants the cash
        // journal too, so that the rights read afterwards tell which file they came from.
        Run(QStringLiteral("INSERT INTO MASTERUSER (Nama, Password) VALUES ('kasir', ?)"),
            {ts::StoredPassword(QStringLiteral("k"))});
        QStringList none;
        for (const QString& column : MenuColumns()) none << column + QStringLiteral(" = 0");
        Run(QStringLiteral("UPDATE MASTERUSER SET %1 WHERE Nama = 'kasir'").arg(none.join(QStringLiteral(", "))));
        Run(QStringLiteral("UPDATE MASTERUSER SET Pembayaran = 1 WHERE Nama = 'kasir'"));
    }

public:
    void PutBackABackup() {
        const QString backup = process.file(QStringLiteral("cadangan.db"));
        ASSERT_TRUE(QFile::copy(databasePath, backup));
        ts::RunOn(backup, QStringLiteral("UPDATE MASTERUSER SET KAS = 1 WHERE Nama = 'kasir'"));
        ASSERT_TRUE(QFile::remove(databasePath));
        ASSERT_TRUE(QFile::rename(backup, databasePath));
    }
    QStringList KasirsButtons() const {
        return GetParam().backupPutBack ? QStringList{"pembayaran", "kas"} : QStringList{"pembayaran"};
    }
    FrmUtama* OpenMainWindowAsKasir() { return OpenMainWindowAs(QStringLiteral("kasir")); }
    void LogInAsKasir(FrmLogin* login) {
        login->TxtNama->setEditText(QStringLiteral("kasir"));
        login->TxtPassword->setText(QStringLiteral("k"));
        QTest::keyClick(login->TxtPassword, Qt::Key_Return);
        Settle();
    }
    // What the connection now standing gives the login and the rights: never "no users", and
    // never a right the clerk's row does not hold.
    void ExpectNoUserListMissingAndNoRightGranted(bool held) {
        const core::ReadOutcome<core::UserList> users = core::ReadUserList();
        EXPECT_FALSE(users.Missing()) << "an unread user list would skip the login";
        EXPECT_EQ(users.Failed(), held);
        if (users.Failed()) {
            EXPECT_TRUE(users.Failure().Busy()) << users.Failure().words.toStdString();
        }
        if (users.Found()) {
            EXPECT_EQ(users->count, 2);
        }

        const core::ReadOutcome<std::vector<bool>> rights = core::ReadUserRights(QStringLiteral("kasir"), MenuColumns());
        EXPECT_EQ(rights.Failed(), held);
        if (!rights.Found()) return;
        QStringList granted;
        for (size_t i = 0; i < shell::kMenuButtons.size(); ++i)
            if ((*rights)[i]) granted << QString::fromLatin1(shell::kMenuButtons[i].key);
        EXPECT_EQ(granted, KasirsButtons());
    }

    ts::HeldClock clock;
    ts::ShortWaits shortWaits;
};

std::vector<Reopening> reopenings() {
    const auto openLogin = [](HeldReopeningTest&) {
        FrmLogin::Show();
        Settle();
    };
    const auto openMain = [](HeldReopeningTest& t) { ASSERT_TRUE(t.OpenMainWindowAsKasir()); };
    return {
        {"LoginLoad", false, openLogin},
        {"MainWindowLoad", false, openMain},
        {"SchemaStep", false,
         [](HeldReopeningTest&) {
             core::CreateTables();
             core::AddTableColumns();
         }},
        {"MailQueue", false,
         [](HeldReopeningTest&) {
             core::WriteFailure failure;
             EXPECT_FALSE(core::QueueOutboxMail(QStringLiteral("a@b.c"), QStringLiteral("Judul"),
                                                QStringLiteral("Isi"), QStringLiteral("kasir"), &failure));
             EXPECT_TRUE(failure.reason.startsWith(QStringLiteral("database sedang dipakai")))
                 << failure.reason.toStdString();
         }},
        {"LoginLoadAfterABackupWasPutBack", true, openLogin},
        {"MainWindowLoadAfterABackupWasPutBack", true, openMain},
    };
}

TEST_P(HeldReopeningTest, NoLoginSkippedNoRightGrantedDuringTheHoldOrAfter) {
    const Reopening& c = GetParam();
    ASSERT_TRUE(core::OpenConnection()) << "the connection open before, as start-up leaves it";
    if (c.backupPutBack) PutBackABackup();
    ASSERT_FALSE(HasFatalFailure());

    const std::shared_ptr<db::Handle> open = core::Conn.handle();
    shell_testing::HeldAtOpening otherProgram(shell_testing::HeldAtOpening::Takes::AtTheOpening);
    c.reopen(*this);
    ASSERT_FALSE(HasFatalFailure());
    Settle();
    ASSERT_TRUE(otherProgram.Holds()) << "the file was taken at the re-opening";
    // A re-opening that met the file held keeps the connection that was open on it, so that the
    // windows read the file as it is; one on a file replaced since is not kept.
    if (c.backupPutBack) {
        EXPECT_NE(core::Conn.handle(), open) << "the replaced file is read no more";
    } else {
        EXPECT_EQ(core::Conn.handle(), open) << "the connection that was open is kept";
        EXPECT_TRUE(core::ConnectionOpenOnDatabase());
    }

    // During the hold, and through the windows' own tries meanwhile.
    for (int look = 0; look < 2; ++look) {
        SCOPED_TRACE(look == 0 ? "at the re-opening" : "a try later");
        if (FrmLogin* login = FrmLogin::IfLoaded()) {
            EXPECT_TRUE(login->isVisible());
            EXPECT_FALSE(login->LoginSkipped());
            EXPECT_EQ(login->TxtNama->count(), 0);
        }
        if (FrmUtama* main = FrmUtama::IfLoaded()) {
            EXPECT_EQ(ButtonKeys(main), QStringList()) << "rights not read are not granted";
        }
        EXPECT_TRUE(core::UserName.isEmpty() || core::UserName == QStringLiteral("kasir"));
        ExpectNoUserListMissingAndNoRightGranted(/*held=*/true);
        if (look == 0) clock.Retry();
    }

    otherProgram.Release();
    clock.Retry();
    // After the hold: the windows read by themselves, and a clerk logs in to the clerk's rights.
    FrmUtama* main = FrmUtama::IfLoaded();
    if (!main) {
        if (!FrmLogin::IfLoaded()) FrmLogin::Show();
        FrmLogin* login = FrmLogin::IfLoaded();
        ASSERT_TRUE(login);
        EXPECT_TRUE(SettleUntil([&] { return login->TxtNama->count() > 0; }));
        EXPECT_EQ(login->TxtNama->count(), 2);
        EXPECT_FALSE(login->LoginSkipped());
        EXPECT_FALSE(FrmUtama::IfLoaded()) << "the users read, the login is still asked for";
        LogInAsKasir(login);
        main = FrmUtama::IfLoaded();
        ASSERT_TRUE(main);
    }
    EXPECT_EQ(core::UserName, QStringLiteral("kasir"));
    EXPECT_TRUE(SettleUntil([&] { return !ButtonKeys(main).isEmpty(); }));
    EXPECT_EQ(ButtonKeys(main), KasirsButtons());
    ExpectNoUserListMissingAndNoRightGranted(/*held=*/false);
    EXPECT_TRUE(dialogs.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Reopenings, HeldReopeningTest, ::testing::ValuesIn(reopenings()),
                         [](const ::testing::TestParamInfo<Reopening>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
