// The logout window: "Logout" queues the day's cash report, starts the backup programs and ends
// the program; "Kembali" and closing by the frame return to a usable main window.

#include <QLabel>
#include <QMdiArea>
#include <functional>
#include <sqlite3.h>

#include "controls/gloss_button.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/damaged_file.h"
#include "tests/support/held_clock.h"

namespace {

using shell::FrmLogout;
using shell::FrmUtama;
using shell_testing::Settle;
using shell_testing::ShellTest;

// Every test starts from a freshly prepared database whose settings already hold the report header
// (three lines) and the report's recipient.
class LogoutTest : public ShellTest {
protected:
    // PrepareDatabase comes first because both updates below write into the file it creates.
    void SetUp() override {
        PrepareDatabase();
        Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ?, Nilai02 = ?, Nilai03 = ? "
                           "WHERE Jenis = 'Header'"),
            {QStringLiteral("SMA HARAPAN"), QStringLiteral("Jl. Merdeka 1"), QStringLiteral("Bandung")});
        // The recipient is stored with spaces around it; the outbox check in the logout test
        // expects it without them, so the stored value is trimmed before it is queued.
        Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ? WHERE Jenis = 'CounterEmailLaporan'"),
            {QStringLiteral(" kepala@sekolah.sch.id ")});
    }
    // Each value is bound as given, so a test can pass an empty QVariant to store NULL, or a date
    // carrying a time, as the tests below do.
    void AddKas(const QString& date, const QVariant& in, const QVariant& out, const QString& op,
                const QString& faktur) {
        Run(QStringLiteral("INSERT INTO Kas (Tanggal, Pemasukan, Pengeluaran, Operator, Faktur) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {date, in, out, op, faktur});
    }
    // Opens the main window as the user and closes it, which opens the logout window.
    FrmLogout* AskToLogOut(const QString& user) {
        // Closing the main window is what opens the logout window; Settle lets the queued events
        // run first, and the result of IfLoaded is returned unchecked, so callers test it for
        // null.
        FrmUtama* main = OpenMainWindowAs(user);
        main->close();
        Settle();
        return FrmLogout::IfLoaded();
    }
    // Counts queued mails; the tests compare it with 0 or 1, so a second queued report shows up as
    // 2.
    int OutboxRows() { return Scalar(QStringLiteral("SELECT count(*) FROM EmailOutbox")).toInt(); }
};

// ReportIntro is built when the window loads, so it carries the fixture clock's time then,
// 14:05:09, the same time the frame test restores at its end.
TEST_F(LogoutTest, AsksTheUserByName) {
    FrmLogout* logout = AskToLogOut(QStringLiteral("admin"));
    ASSERT_TRUE(logout);
    EXPECT_EQ(logout->windowTitle(), QStringLiteral("Logout"));
    EXPECT_EQ(logout->TxtInformasi->text(), QStringLiteral("admin, apakah anda ingin logout ?"));
    // The three header values are joined by CR LF, then a blank line and the creation time.
    EXPECT_EQ(logout->ReportIntro, QStringLiteral("SMA HARAPAN\r\nJl. Merdeka 1\r\nBandung\r\n\r\n"
                                                  "Waktu Pembuatan Laporan: 15-Mar-2024 / 14:05:09"));
}

// The buttons are flat, so the pixel 4 across at half height, inside the button's edge, shows the
// colour behind it.
TEST_F(LogoutTest, TakesTheMainWindowsBackColourWhichItsFlatButtonsShow) {
    FrmLogout* logout = AskToLogOut(QStringLiteral("admin"));
    ASSERT_TRUE(logout);
    const QColor back(142, 176, 218);
    // Pinning the main window's colour first means a failure below points at the buttons, not at
    // the colour source.
    ASSERT_EQ(FrmUtama::IfLoaded()->BackColor(), back);
    for (controls::GlossButton* button : {logout->CmdLogout, logout->CmdKembali}) {
        const QImage face = button->grab().toImage();
        // The caption streamed after the check names the button that failed.
        EXPECT_EQ(face.pixelColor(4, face.height() / 2), back) << button->Caption().toStdString();
    }
}

// "admin" and "Admin" rows both appear in the body while "budi" does not, so the operator is
// matched without regard to case; the NULL outflow of F-002 prints as (-)0.
TEST_F(LogoutTest, LogoutQueuesTheDaysCashReportOnceThenEnds) {
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("150000"), QStringLiteral("0"),
           QStringLiteral("admin"), QStringLiteral("F-001"));
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("25000.5"), QVariant(),
           QStringLiteral("Admin"), QStringLiteral("F-002"));
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("999"), QStringLiteral("0"),
           QStringLiteral("budi"), QStringLiteral("F-003"));
    // The backup programs only need to exist as files; they are expected to be started in this
    // order.
    for (const char* name : {"AutoBackupD.exe", "AutoBackupG.exe", "AutoBackupJ.exe"})
        WriteProgramFile(QString::fromLatin1(name), QByteArray("#!/bin/sh\n"));
    FrmLogout* logout = AskToLogOut(QStringLiteral("admin"));
    ASSERT_TRUE(logout);
    // The clock moves after the window opened: the subject and "Sampai Tgl" use the click time
    // 16:30:00, while the creation line keeps 14:05:09.
    clock.set(QDateTime(QDate(2024, 3, 15), QTime(16, 30, 0)));

    // Ending the program shows up here as platform::ProcessEnded being thrown, with the exit code
    // recorded in process.endedWith(), so the checks below still run.
    EXPECT_THROW(logout->CmdLogout_Click(), platform::ProcessEnded);

    ASSERT_EQ(OutboxRows(), 1);
    // A separate connection to the file reads the row, so what is checked is what was written to
    // disk.
    db::Query row = ts::OpenFile(databasePath).Prepare(QStringLiteral("SELECT * FROM EmailOutbox"));
    ASSERT_TRUE(row.Next());
    EXPECT_EQ(row.Text(QStringLiteral("Penerima")), QStringLiteral("kepala@sekolah.sch.id"));
    // The subject is the date, the click time without separators (163000), and the user.
    EXPECT_EQ(row.Text(QStringLiteral("Judul")), QStringLiteral("Laporan 2024-03-15 163000 admin"));
    EXPECT_EQ(row.Text(QStringLiteral("NamaPengirim")), QStringLiteral("LAP dari "));
    // Each separator line is 40 dashes.
    const QString rule(40, QLatin1Char('-'));
    // Row dates print as dd-MM-yy; the total line shows 150000 + 25000.5 as 175000, with the
    // amount in words after the '#', and an empty word part for a zero outflow.
    const QStringList body = {
        "<pre>", "SMA HARAPAN", "Jl. Merdeka 1", "Bandung", "",
        "Waktu Pembuatan Laporan: 15-Mar-2024 / 14:05:09",
        "LAPORAN DATA KAS ",
        "Mulai Tgl: 15-Mar-2024 / 00:00:00",
        "Sampai Tgl: 15-Mar-2024 / 16:30:00",
        "Operator: admin", rule,
        "TANGGAL | PEMASUKAN | PENGELUARAN | OPERATOR | FAKTUR", rule,
        "15-03-24 | (+)150000 | (-)0 | admin | F-001",
        "15-03-24 | (+)25000.5 | (-)0 | Admin | F-002",
        rule,
        "TOTAL PEMASUKAN = 175000   #Seratus Tujuh Puluh Lima Ribu",
        "TOTAL PENGELUARAN = 0   #",
        rule, "</pre>"};
    // Splitting on CR LF makes a mismatch show line by line.
    EXPECT_EQ(row.Text(QStringLiteral("Pesan")).split(QStringLiteral("\r\n")), body);

    // After logout the user name is cleared, the main window is hidden, every backup program is
    // started in order, and the exit code is 0.
    EXPECT_TRUE(core::UserName.isEmpty());
    EXPECT_FALSE(FrmUtama::IfLoaded()->isVisible());
    EXPECT_EQ(StartedPrograms(), (QStringList{"AutoBackupD.exe", "AutoBackupG.exe", "AutoBackupJ.exe"}));
    EXPECT_EQ(process.endedWith(), std::vector<int>{0});
}

// The window opens while another program holds the file: it waits for the header only a moment,
// and "Logout", pressed once the file is free, reads it then, keeping the time the window opened.
TEST_F(LogoutTest, AHeaderHeldAtTheOpeningIsReadAtLogout) {
    // This clock counts the short waits made while the database is busy, which the check below
    // reads.
    ts::HeldClock heldClock;
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("1000"), QStringLiteral("0"),
           QStringLiteral("admin"), QStringLiteral("F-001"));
    FrmUtama* main = OpenMainWindowAs(QStringLiteral("admin"));
    FrmLogout* logout = nullptr;
    {
        // A second connection takes the whole file for the length of this block, so the window
        // opens while the file is held and Logout is pressed after the block ends.
        db::Connection otherProgram = ts::OpenFile(databasePath);
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        const int waited = heldClock.MomentsWaited();
        main->close();
        Settle();
        // Exactly one more counted moment: the opening read gave up after one short wait rather
        // than waiting out the busy timeout.
        EXPECT_EQ(heldClock.MomentsWaited(), waited + 1) << "a moment, not the busy timeout";
        logout = FrmLogout::IfLoaded();
        ASSERT_TRUE(logout);
        // The header could not be read at opening, so it is left empty for Logout to read.
        EXPECT_TRUE(logout->ReportHeader.isEmpty());
    }
    // The body's first seven lines hold the header read at logout, yet the creation time is still
    // 14:05:09, the time the window opened, not 16:30.
    clock.set(QDateTime(QDate(2024, 3, 15), QTime(16, 30, 0)));
    EXPECT_THROW(logout->CmdLogout_Click(), platform::ProcessEnded);
    ASSERT_EQ(OutboxRows(), 1);
    const QStringList body =
        Scalar(QStringLiteral("SELECT Pesan FROM EmailOutbox")).toString().split(QStringLiteral("\r\n"));
    EXPECT_EQ(body.mid(0, 7),
              (QStringList{"<pre>", "SMA HARAPAN", "Jl. Merdeka 1", "Bandung", "",
                           "Waktu Pembuatan Laporan: 15-Mar-2024 / 14:05:09", "LAPORAN DATA KAS "}));
}

// Each row misses on one point: the day before, today's date stored with a time, or another
// operator; with no match nothing is queued, yet the program still ends with 0.
TEST_F(LogoutTest, WithoutTodaysRowsOfTheUserNothingIsQueued) {
    AddKas(QStringLiteral("2024-03-14"), QStringLiteral("100"), QStringLiteral("0"),
           QStringLiteral("admin"), QStringLiteral("yesterday"));
    // The date is stored with a time part, so a match on the plain date text leaves this row out.
    AddKas(QStringLiteral("2024-03-15 09:00:00"), QStringLiteral("100"), QStringLiteral("0"),
           QStringLiteral("admin"), QStringLiteral("with a time"));
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("100"), QStringLiteral("0"),
           QStringLiteral("budi"), QStringLiteral("another user"));
    FrmLogout* logout = AskToLogOut(QStringLiteral("admin"));
    EXPECT_THROW(logout->CmdLogout_Click(), platform::ProcessEnded);
    EXPECT_EQ(OutboxRows(), 0);
    EXPECT_EQ(process.endedWith(), std::vector<int>{0});
}

// The user row is renamed so the login holds a quote; one queued mail shows the report's reads
// coped with it.
TEST_F(LogoutTest, ANameWithAnApostropheStillGetsItsReport) {
    Run(QStringLiteral("UPDATE MASTERUSER SET Nama = ?"), {QStringLiteral("o'neil")});
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("5000"), QStringLiteral("1000"),
           QStringLiteral("o'neil"), QStringLiteral("F"));
    FrmLogout* logout = AskToLogOut(QStringLiteral("o'neil"));
    EXPECT_THROW(logout->CmdLogout_Click(), platform::ProcessEnded);
    EXPECT_EQ(OutboxRows(), 1);
}

// With no Kas table there is no report, no message is shown, and logout still ends the program.
TEST_F(LogoutTest, WithoutTheCashTableTheLogoutStillCompletes) {
    Run(QStringLiteral("DROP TABLE Kas"));
    FrmLogout* logout = AskToLogOut(QStringLiteral("admin"));
    EXPECT_THROW(logout->CmdLogout_Click(), platform::ProcessEnded);
    EXPECT_EQ(OutboxRows(), 0);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(LogoutTest, KembaliAndClosingTheFrameReturnToAUsableMainWindow) {
    // The same checks run for both ways of leaving; SCOPED_TRACE labels which pass failed.
    for (bool byFrame : {false, true}) {
        SCOPED_TRACE(byFrame ? "closed by its frame" : "Kembali");
        FrmLogout* logout = AskToLogOut(QStringLiteral("admin"));
        ASSERT_TRUE(logout);
        FrmUtama* main = FrmUtama::IfLoaded();
        if (byFrame) logout->close();
        else logout->CmdKembali_Click();
        Settle();
        // Leaving unloads the logout window and undoes the lock: main window, ribbon and document
        // area are enabled again, the home screen is back, the user stays logged in, and the
        // program has not ended.
        EXPECT_FALSE(FrmLogout::IfLoaded());
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(main->Enabled());
        EXPECT_TRUE(main->OKVRibbon1->isEnabled());
        EXPECT_TRUE(main->DocumentArea()->isEnabled());
        ASSERT_TRUE(shell::FrmMuka::IfLoaded());
        EXPECT_TRUE(shell::FrmMuka::IfLoaded()->isVisible());
        EXPECT_EQ(core::UserName, QStringLiteral("admin"));
        EXPECT_TRUE(process.endedWith().empty());
        // Closing again asks again, with a fresh load time.
        clock.set(QDateTime(QDate(2024, 3, 15), QTime(15, 0, 0)));
        main->close();
        Settle();
        ASSERT_TRUE(FrmLogout::IfLoaded());
        EXPECT_TRUE(FrmLogout::IfLoaded()->ReportIntro.endsWith(QStringLiteral("15:00:00")));
        // Unloading every window and restoring the clock lets the second pass start as the first
        // did.
        shell_testing::UnloadAllWindows();
        clock.set(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)));
    }
    // Neither way of leaving queues a report.
    EXPECT_EQ(OutboxRows(), 0);
}

// Another program that takes the database file whole the moment the program's connection first
// runs a statement naming `table`, and holds it until Release() or its end: the reads before that
// one go through, that one and those after it meet the held file.
class HeldFromStatement {
public:
    // holder_ opens its own connection to the file at once but takes no lock until a matching
    // statement begins on the program's connection.
    HeldFromStatement(const QString& path, const QString& table)
        : table_(table.toUtf8()), holder_(ts::OpenFile(path)) {
        // The trace callback receives this object as its context; SQLite keeps one trace callback
        // per connection, so a later sqlite3_trace_v2 call on core::Conn replaces this one.
        sqlite3_trace_v2(core::Conn.handle()->raw(), SQLITE_TRACE_STMT, &HeldFromStatement::began, this);
    }
    ~HeldFromStatement() { Release(); }
    // released_ stops any later statement from taking the file again; replacing holder_ with an
    // empty Connection is what lets the file go.
    void Release() {
        released_ = true;
        holder_ = db::Connection();
    }
    // True only between the triggering statement and Release.
    bool Holds() const { return holding_ && !released_; }

private:
    // SQLite calls this as each statement on the program's connection starts running, passing the
    // statement as the third argument.
    static int began(unsigned, void* self, void* statement, void*) {
        auto* held = static_cast<HeldFromStatement*>(self);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        // The table is found by a plain substring search of the SQL text, and holding_ makes only
        // the first matching statement take the file.
        if (held->released_ || held->holding_ || !sql || !QByteArray(sql).contains(held->table_))
            return 0;
        held->holding_ = true;
        // The lock is taken before the triggering statement reads, so that statement already meets
        // the held file; EXPECT_TRUE reports a lock that could not be taken.
        EXPECT_TRUE(held->holder_.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        return 0;
    }

    QByteArray table_;
    db::Connection holder_;
    bool holding_ = false;
    bool released_ = false;
};

// A read of the day's report that fails at "Logout": the settings rows (header, recipient) or the
// cash rows, held by another program or on a damaged page.
struct UnreadReport {
    // Used both as the printed parameter and as the test instance name.
    const char* name;
    // The table whose read is made to fail, by a hold or by a damaged root page.
    const char* table;
    // True for a damaged page, false for a hold by another program.
    bool damaged;
};

// Lets googletest print a parameter by its name instead of its raw bytes.
void PrintTo(const UnreadReport& unread, std::ostream* out) { *out << unread.name; }

class UnreadReportTest : public LogoutTest, public ::testing::WithParamInterface<UnreadReport> {
protected:
    // The page is damaged before the window opens, while the hold is armed only after it opens, so
    // reads made at opening go through and only Logout's reads meet the held file.
    void SetUp() override {
        LogoutTest::SetUp();
        AddKas(QStringLiteral("2024-03-15"), QStringLiteral("150000"), QStringLiteral("0"),
               QStringLiteral("admin"), QStringLiteral("F-001"));
        // Only two backup programs exist here, and ExpectEndedWith expects exactly these two to
        // start.
        for (const char* name : {"AutoBackupD.exe", "AutoBackupJ.exe"})
            WriteProgramFile(QString::fromLatin1(name), QByteArray("#!/bin/sh\n"));
        if (GetParam().damaged) {
            // A count above zero shows a page was actually damaged; otherwise the test would check
            // nothing.
            ASSERT_GT(ts::DamageTablePage(databasePath, QString::fromLatin1(GetParam().table),
                                          ts::DamagedPage::Root),
                      0);
        }
        logout = AskToLogOut(QStringLiteral("admin"));
        ASSERT_TRUE(logout);
        if (!GetParam().damaged)
            held = std::make_unique<HeldFromStatement>(databasePath, QString::fromLatin1(GetParam().table));
    }
    // Presses "Logout", whose first go at the report fails; the program goes on.
    void PressLogout() {
        // The first click's read fails; the checks below show the program goes on quietly and
        // keeps the window.
        logout->CmdLogout_Click();
        if (held) {
            EXPECT_TRUE(held->Holds());
        }
        EXPECT_TRUE(process.endedWith().empty()) << "not ended on the first failure";
        EXPECT_TRUE(dialogs.messages().empty()) << "read again a moment later, before asking";
        EXPECT_TRUE(logout->isVisible());
        // close() returning false shows the window refuses to go while the report is pending.
        EXPECT_FALSE(logout->close()) << "the window stays while the report is made";
    }
    // The reason text that follows "Sebab: " in the question, chosen by whether the page is
    // damaged or the file is held.
    QString Cause() const {
        return GetParam().damaged ? QStringLiteral("file database tidak bisa dibaca atau ditulis, atau rusak")
                                  : QStringLiteral("database sedang dipakai komputer atau program lain");
    }
    // The hold is released first, so the outbox count and row reads below are not blocked by it.
    void ExpectEndedWith(int reports) {
        if (held) held->Release();
        EXPECT_EQ(OutboxRows(), reports);
        EXPECT_EQ(process.endedWith(), std::vector<int>{0});
        EXPECT_EQ(StartedPrograms(), (QStringList{"AutoBackupD.exe", "AutoBackupJ.exe"}));
        EXPECT_TRUE(core::UserName.isEmpty());
        if (reports == 0) return;
        // Never a report without its recipient, or with a header left out.
        db::Query row = ts::OpenFile(databasePath).Prepare(QStringLiteral("SELECT * FROM EmailOutbox"));
        ASSERT_TRUE(row.Next());
        EXPECT_EQ(row.Text(QStringLiteral("Penerima")), QStringLiteral("kepala@sekolah.sch.id"));
        EXPECT_TRUE(row.Text(QStringLiteral("Pesan")).startsWith(QStringLiteral("<pre>\r\nSMA HARAPAN\r\n")));
    }

    // This HeldClock hides the fixture's clock inside these tests, so clock.Retry() below acts on
    // it.
    ts::HeldClock clock;
    ts::ShortWaits shortWaits;
    FrmLogout* logout = nullptr;
    // Null in the damaged cases; PressLogout and ExpectEndedWith check it before use.
    std::unique_ptr<HeldFromStatement> held;
};

// Still failing a moment later: the window says the report could not be made and why; the user
// waits (it is read again, and fails again here), then logs out without it.
TEST_P(UnreadReportTest, StillUnreadAMomentLaterTheUserIsToldAndChoosesToWaitOrToLeaveWithoutIt) {
    // Answers are queued in order: Yes waits, so the report is read again and fails again, and No
    // leaves without the report.
    PressLogout();
    dialogs.answerNext(platform::MessageAnswer::Yes);
    dialogs.answerNext(platform::MessageAnswer::No);
    // The retry makes the delayed second read, whose failure asks the first question; Yes leads to
    // one more read and the second question.
    clock.Retry();

    ASSERT_EQ(dialogs.messages().size(), 2u) << "asked, waited, asked again";
    for (const platform::MessageRequest& asked : dialogs.messages()) {
        EXPECT_TRUE(asked.text.startsWith(QStringLiteral("    Laporan kas hari ini tidak bisa dibuat   \r\n    Sebab: ") +
                                          Cause()))
            << asked.text.toStdString();
        EXPECT_EQ(asked.title, QStringLiteral("Logout"));
        EXPECT_EQ(asked.buttons, platform::MessageButtons::YesNo);
    }
    // Both questions give the same reason.
    EXPECT_EQ(dialogs.messages()[0].text, dialogs.messages()[1].text);
    // No report, yet the program ends normally with its backup programs started.
    ExpectEndedWith(0);
}

// The reads another program holds: the file may be free again.
class HeldReportTest : public UnreadReportTest {};

// Free again a moment later, as after a hold of a few seconds: the report is made whole, with its
// recipient, and nothing is asked.
TEST_P(HeldReportTest, FreeAMomentLaterTheReportIsMadeWithItsRecipient) {
    // The file is freed between the failed first read and the retry, so the read a moment later
    // succeeds without asking.
    PressLogout();
    held->Release();
    clock.Retry();
    EXPECT_TRUE(dialogs.messages().empty());
    ExpectEndedWith(1);
}

// Free again while the user is asked: waiting makes the report.
TEST_P(HeldReportTest, WaitingForItMakesTheReportOnceTheFileIsFree) {
    PressLogout();
    // The lambda captures recorded by reference, and recorded already holds the handler
    // SetMessageHandler returns when the question comes, so the file is freed and the question is
    // passed on to be recorded and answered.
    platform::MessageHandler recorded;
    recorded = platform::SetMessageHandler([&](const platform::MessageRequest& request) {
        held->Release();
        return recorded(request);
    });
    // Yes, given while the file is already free, makes the next read succeed.
    dialogs.answerNext(platform::MessageAnswer::Yes);
    clock.Retry();
    // The earlier handler is restored before the checks, so later dialogs no longer free the file.
    platform::SetMessageHandler(std::move(recorded));
    // One question, then the report.
    EXPECT_EQ(dialogs.messages().size(), 1u);
    ExpectEndedWith(1);
}

// Shared by both suites so their instances get the same names.
const UnreadReport kSettingsHeld{"SettingsHeld", "Pengaturan", false};
const UnreadReport kCashRowsHeld{"CashRowsHeld", "Kas", false};
std::string unreadName(const ::testing::TestParamInfo<UnreadReport>& info) { return info.param.name; }

// All four cases go to UnreadReportTest; HeldReportTest takes only the held ones, because its
// tests call held->Release() and held is null when a page is damaged.
INSTANTIATE_TEST_SUITE_P(Reads, UnreadReportTest,
                         ::testing::Values(kSettingsHeld,
                                           UnreadReport{"SettingsDamaged", "Pengaturan", true},
                                           kCashRowsHeld, UnreadReport{"CashRowsDamaged", "Kas", true}),
                         unreadName);
INSTANTIATE_TEST_SUITE_P(Reads, HeldReportTest, ::testing::Values(kSettingsHeld, kCashRowsHeld),
                         unreadName);

}  // namespace
