// The logout window: "Logout" queues the day's cash report, starts the backup programs and ends
// the program; "Kembali" and closing by the frame return to a usable main window.

#include <QLabel>
#include <QMdiArea>

#include "controls/gloss_button.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/held_clock.h"

namespace {

using shell::FrmLogout;
using shell::FrmUtama;
using shell_testing::Settle;
using shell_testing::ShellTest;

class LogoutTest : public ShellTest {
protected:
    void SetUp() override {
        PrepareDatabase();
        Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ?, Nilai02 = ?, Nilai03 = ? "
                           "WHERE Jenis = 'Header'"),
            {QStringLiteral("SMA HARAPAN"), QStringLiteral("Jl. Merdeka 1"), QStringLiteral("Bandung")});
        Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ? WHERE Jenis = 'CounterEmailLaporan'"),
            {QStringLiteral(" kepala@sekolah.sch.id ")});
    }
    void AddKas(const QString& date, const QVariant& in, const QVariant& out, const QString& op,
                const QString& faktur) {
        Run(QStringLiteral("INSERT INTO Kas (Tanggal, Pemasukan, Pengeluaran, Operator, Faktur) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {date, in, out, op, faktur});
    }
    // Opens the main window as the user and closes it, which opens the logout window.
    FrmLogout* AskToLogOut(const QString& user) {
        FrmUtama* main = OpenMainWindowAs(user);
        main->close();
        Settle();
        return FrmLogout::IfLoaded();
    }
    int OutboxRows() { return Scalar(QStringLiteral("SELECT count(*) FROM EmailOutbox")).toInt(); }
};

TEST_F(LogoutTest, AsksTheUserByName) {
    FrmLogout* logout = AskToLogOut(QStringLiteral("admin"));
    ASSERT_TRUE(logout);
    EXPECT_EQ(logout->windowTitle(), QStringLiteral("Logout"));
    EXPECT_EQ(logout->TxtInformasi->text(), QStringLiteral("admin, apakah anda ingin logout ?"));
    EXPECT_EQ(logout->ReportIntro, QStringLiteral("SMA HARAPAN\r\nJl. Merdeka 1\r\nBandung\r\n\r\n"
                                                  "Waktu Pembuatan Laporan: 15-Mar-2024 / 14:05:09"));
}

TEST_F(LogoutTest, TakesTheMainWindowsBackColourWhichItsFlatButtonsShow) {
    FrmLogout* logout = AskToLogOut(QStringLiteral("admin"));
    ASSERT_TRUE(logout);
    const QColor back(142, 176, 218);
    ASSERT_EQ(FrmUtama::IfLoaded()->BackColor(), back);
    for (controls::GlossButton* button : {logout->CmdLogout, logout->CmdKembali}) {
        const QImage face = button->grab().toImage();
        EXPECT_EQ(face.pixelColor(4, face.height() / 2), back) << button->Caption().toStdString();
    }
}

TEST_F(LogoutTest, LogoutQueuesTheDaysCashReportOnceThenEnds) {
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("150000"), QStringLiteral("0"),
           QStringLiteral("admin"), QStringLiteral("F-001"));
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("25000.5"), QVariant(),
           QStringLiteral("Admin"), QStringLiteral("F-002"));
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("999"), QStringLiteral("0"),
           QStringLiteral("budi"), QStringLiteral("F-003"));
    for (const char* name : {"AutoBackupD.exe", "AutoBackupG.exe", "AutoBackupJ.exe"})
        WriteProgramFile(QString::fromLatin1(name), QByteArray("#!/bin/sh\n"));
    FrmLogout* logout = AskToLogOut(QStringLiteral("admin"));
    ASSERT_TRUE(logout);
    clock.set(QDateTime(QDate(2024, 3, 15), QTime(16, 30, 0)));

    EXPECT_THROW(logout->CmdLogout_Click(), platform::ProcessEnded);

    ASSERT_EQ(OutboxRows(), 1);
    db::Query row = ts::OpenFile(databasePath).Prepare(QStringLiteral("SELECT * FROM EmailOutbox"));
    ASSERT_TRUE(row.Next());
    EXPECT_EQ(row.Text(QStringLiteral("Penerima")), QStringLiteral("kepala@sekolah.sch.id"));
    EXPECT_EQ(row.Text(QStringLiteral("Judul")), QStringLiteral("Laporan 2024-03-15 163000 admin"));
    EXPECT_EQ(row.Text(QStringLiteral("NamaPengirim")), QStringLiteral("LAP dari "));
    const QString rule(40, QLatin1Char('-'));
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
    EXPECT_EQ(row.Text(QStringLiteral("Pesan")).split(QStringLiteral("\r\n")), body);

    EXPECT_TRUE(core::UserName.isEmpty());
    EXPECT_FALSE(FrmUtama::IfLoaded()->isVisible());
    EXPECT_EQ(StartedPrograms(), (QStringList{"AutoBackupD.exe", "AutoBackupG.exe", "AutoBackupJ.exe"}));
    EXPECT_EQ(process.endedWith(), std::vector<int>{0});
}

// The window opens while another program holds the file: it waits for the header only a moment,
// and "Logout", pressed once the file is free, reads it then, keeping the time the window opened.
TEST_F(LogoutTest, AHeaderHeldAtTheOpeningIsReadAtLogout) {
    ts::HeldClock heldClock;
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("1000"), QStringLiteral("0"),
           QStringLiteral("admin"), QStringLiteral("F-001"));
    FrmUtama* main = OpenMainWindowAs(QStringLiteral("admin"));
    FrmLogout* logout = nullptr;
    {
        db::Connection otherProgram = ts::OpenFile(databasePath);
        ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
        const int waited = heldClock.MomentsWaited();
        main->close();
        Settle();
        EXPECT_EQ(heldClock.MomentsWaited(), waited + 1) << "a moment, not the busy timeout";
        logout = FrmLogout::IfLoaded();
        ASSERT_TRUE(logout);
        EXPECT_TRUE(logout->ReportHeader.isEmpty());
    }
    clock.set(QDateTime(QDate(2024, 3, 15), QTime(16, 30, 0)));
    EXPECT_THROW(logout->CmdLogout_Click(), platform::ProcessEnded);
    ASSERT_EQ(OutboxRows(), 1);
    const QStringList body =
        Scalar(QStringLiteral("SELECT Pesan FROM EmailOutbox")).toString().split(QStringLiteral("\r\n"));
    EXPECT_EQ(body.mid(0, 7),
              (QStringList{"<pre>", "SMA HARAPAN", "Jl. Merdeka 1", "Bandung", "",
                           "Waktu Pembuatan Laporan: 15-Mar-2024 / 14:05:09", "LAPORAN DATA KAS "}));
}

TEST_F(LogoutTest, WithoutTodaysRowsOfTheUserNothingIsQueued) {
    AddKas(QStringLiteral("2024-03-14"), QStringLiteral("100"), QStringLiteral("0"),
           QStringLiteral("admin"), QStringLiteral("yesterday"));
    AddKas(QStringLiteral("2024-03-15 09:00:00"), QStringLiteral("100"), QStringLiteral("0"),
           QStringLiteral("admin"), QStringLiteral("with a time"));
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("100"), QStringLiteral("0"),
           QStringLiteral("budi"), QStringLiteral("another user"));
    FrmLogout* logout = AskToLogOut(QStringLiteral("admin"));
    EXPECT_THROW(logout->CmdLogout_Click(), platform::ProcessEnded);
    EXPECT_EQ(OutboxRows(), 0);
    EXPECT_EQ(process.endedWith(), std::vector<int>{0});
}

TEST_F(LogoutTest, ANameWithAnApostropheStillGetsItsReport) {
    Run(QStringLiteral("UPDATE MASTERUSER SET Nama = ?"), {QStringLiteral("o'neil")});
    AddKas(QStringLiteral("2024-03-15"), QStringLiteral("5000"), QStringLiteral("1000"),
           QStringLiteral("o'neil"), QStringLiteral("F"));
    FrmLogout* logout = AskToLogOut(QStringLiteral("o'neil"));
    EXPECT_THROW(logout->CmdLogout_Click(), platform::ProcessEnded);
    EXPECT_EQ(OutboxRows(), 1);
}

TEST_F(LogoutTest, WithoutTheCashTableTheLogoutStillCompletes) {
    Run(QStringLiteral("DROP TABLE Kas"));
    FrmLogout* logout = AskToLogOut(QStringLiteral("admin"));
    EXPECT_THROW(logout->CmdLogout_Click(), platform::ProcessEnded);
    EXPECT_EQ(OutboxRows(), 0);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(LogoutTest, KembaliAndClosingTheFrameReturnToAUsableMainWindow) {
    for (bool byFrame : {false, true}) {
        SCOPED_TRACE(byFrame ? "closed by its frame" : "Kembali");
        FrmLogout* logout = AskToLogOut(QStringLiteral("admin"));
        ASSERT_TRUE(logout);
        FrmUtama* main = FrmUtama::IfLoaded();
        if (byFrame) logout->close();
        else logout->CmdKembali_Click();
        Settle();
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
        shell_testing::UnloadAllWindows();
        clock.set(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)));
    }
    EXPECT_EQ(OutboxRows(), 0);
}

}  // namespace
