// The main window: its menu by the user's rights, the menu table to the task windows, the title,
// and closing it, which opens the logout window instead.

#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "core/read_outcome.h"
#include "shell/menu.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/held_clock.h"

namespace {

using shell::FrmUtama;
using shell_testing::Settle;
using shell_testing::ShellTest;

// Collects the button keys in model order, filtered by ButSubCat unless category is empty; the
// tests compare the whole ordered list.
QStringList ButtonKeys(const FrmUtama* main, const QString& category = QString()) {
    QStringList keys;
    const auto& model = main->OKVRibbon1->Model();
    for (int i = 0; i < model.ButtonCount(); ++i)
        if (category.isEmpty() || model.Button(i).ButSubCat == category) keys << model.Button(i).ButID;
    return keys;
}

// Every menu key in model order, as an admin with all rights sees them.
const QStringList kAllKeys = {"siswa", "kelas", "akun", "akuntagihan", "tagihan", "pembayaran", "kas"};

class MainWindowTest : public ShellTest {
protected:
    void SetUp() override { PrepareDatabase(); }
};

// One MENU tab, three categories, every button with a picture, closing set to open the logout
// window, and the home screen shown.
TEST_F(MainWindowTest, BuildsTheMenuAndTakesItsLookFromTheRibbon) {
    FrmUtama* main = OpenMainWindowAs(QStringLiteral("admin"));
    ASSERT_TRUE(main);
    const auto& model = main->OKVRibbon1->Model();
    ASSERT_EQ(model.TabCount(), 1);
    EXPECT_EQ(model.Tab(0).TabCaption, QStringLiteral("MENU"));
    ASSERT_EQ(model.CatCount(), 3);
    EXPECT_EQ(model.Category(1).CatCaption, QStringLiteral("PEMBAYARAN"));
    EXPECT_EQ(ButtonKeys(main), kAllKeys);
    for (int i = 0; i < model.ButtonCount(); ++i) EXPECT_FALSE(model.Button(i).ButPicture.isNull());
    EXPECT_EQ(main->BackColor(), QColor(142, 176, 218));
    EXPECT_FALSE(main->Picture().isNull());
    EXPECT_EQ(shell::LogoutOnClose, 1);
    ASSERT_TRUE(shell::FrmMuka::IfLoaded());
    EXPECT_TRUE(shell::FrmMuka::IfLoaded()->isVisible());
}

TEST_F(MainWindowTest, EachButtonFollowsTheUsersRight) {
    struct Case {
        const char* name;
        QString setup;  // run before the window opens
        const char* user;
        QStringList keys;
    };
    // "name in other case" loses kas, so ADMIN matched the admin row; a name no row holds, a
    // dropped column, or a missing table leaves those buttons granted, while a stored 0 removes
    // them.
    const Case cases[] = {
        {"no bills", "UPDATE MASTERUSER SET Tagihan = 0", "admin",
         {"siswa", "kelas", "akun", "akuntagihan", "pembayaran", "kas"}},
        {"nothing", "UPDATE MASTERUSER SET Siswa = 0, Kelas = 0, Akun = 0, akuntagihan = 0, "
                    "Tagihan = 0, Pembayaran = 0, KAS = 0", "admin", {}},
        {"name in other case", "UPDATE MASTERUSER SET Kas = 0", "ADMIN",
         {"siswa", "kelas", "akun", "akuntagihan", "tagihan", "pembayaran"}},
        {"unknown user", "UPDATE MASTERUSER SET Siswa = 0", "", kAllKeys},
        {"missing column", "ALTER TABLE MASTERUSER DROP COLUMN Kelas; "
                           "UPDATE MASTERUSER SET Siswa = 0", "admin",
         {"kelas", "akun", "akuntagihan", "tagihan", "pembayaran", "kas"}},
        {"no user table", "DROP TABLE MASTERUSER", "admin", kAllKeys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh windows and a fresh database file.
        shell_testing::UnloadAllWindows();
        QFile::remove(databasePath);
        PrepareDatabase();
        // Splitting on ';' lets a case hold several statements.
        for (const QString& statement : c.setup.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            Run(statement.trimmed());
        FrmUtama* main = OpenMainWindowAs(QString::fromUtf8(c.user));
        ASSERT_TRUE(main);
        EXPECT_EQ(ButtonKeys(main), c.keys);
        // The category count stays three whatever the rights.
        EXPECT_EQ(main->OKVRibbon1->Model().CatCount(), 3);
    }
}

// No right without a stored row that grants it: with no database open, nothing was read.
TEST_F(MainWindowTest, WithoutADatabaseNoButtonIsThere) {
    // DatabasePath points at a file that does not exist, so no rights row can be read, even after
    // a retry.
    ts::HeldClock clock;
    core::DatabasePath = process.file(QStringLiteral("missing.db"));
    FrmUtama* main = OpenMainWindowAs(QStringLiteral("admin"));
    EXPECT_EQ(ButtonKeys(main), QStringList());
    EXPECT_EQ(main->OKVRibbon1->Model().CatCount(), 3);
    clock.Retry();
    EXPECT_EQ(ButtonKeys(main), QStringList()) << "read again, still nothing read";
}

// The menu's rights read while another program holds the file are not known: the menu shows no
// button, and reads them again by itself, each time waiting only a moment; once the file is free
// the buttons are those the rights give.
TEST_F(MainWindowTest, RightsReadWhileTheFileIsHeldShowNoButtonUntilReadThenAsStored) {
    ts::HeldClock clock;
    Run(QStringLiteral("UPDATE MASTERUSER SET Tagihan = 0, KAS = 0"));
    // Another program takes the file once the program has opened it, so the rights read at opening
    // fails.
    shell_testing::HeldAtOpening otherProgram(shell_testing::HeldAtOpening::Takes::OnceOpened);
    FrmUtama* main = OpenMainWindowAs(QStringLiteral("admin"));
    ASSERT_TRUE(main);
    EXPECT_EQ(ButtonKeys(main), QStringList());
    // Categories come without reading rights, so they stay while the buttons are unknown.
    EXPECT_EQ(main->OKVRibbon1->Model().CatCount(), 3) << "the categories are no rights";
    clock.Retry();
    EXPECT_EQ(ButtonKeys(main), QStringList()) << "still held, still unknown";

    otherProgram.Release();
    // Tagihan and KAS were set to 0 above, so the other five remain once read.
    const QStringList granted = {"siswa", "kelas", "akun", "akuntagihan", "pembayaran"};
    clock.Retry();
    EXPECT_EQ(ButtonKeys(main), granted);
    clock.Retry();
    // Another retry after a successful read leaves the list unchanged rather than adding buttons
    // again.
    EXPECT_EQ(ButtonKeys(main), granted) << "read once: no button twice";
}

// A task window as the later subsystems make them: one instance, loaded on first use, shown
// maximised inside the main window.
class SampleTaskWindow : public QWidget {
public:
    // A QPointer turns null when its widget is deleted, so after the delete at the test's end the
    // next SetFocus loads a new window.
    static inline QPointer<SampleTaskWindow> instance;
    static inline int loads = 0;
    // The window is created and added to the main window only once; later calls only raise its
    // subwindow and give it focus.
    static void SetFocus() {
        if (!instance) {
            instance = new SampleTaskWindow;
            ++loads;
            FrmUtama::Instance()->AddChildWindow(instance);
        }
        instance->parentWidget()->raise();
        instance->setFocus();
    }
};

TEST_F(MainWindowTest, MenuKeysLeadToTheirTaskWindowsAndOthersDoNothing) {
    int bills = 0;
    // Handlers are registered by key before the window opens; "akun" throws and "other" is no menu
    // key.
    FrmUtama::SetTaskWindow(QStringLiteral("siswa"), [] { SampleTaskWindow::SetFocus(); });
    FrmUtama::SetTaskWindow(QStringLiteral("tagihan"), [&bills] { ++bills; });
    FrmUtama::SetTaskWindow(QStringLiteral("akun"), [] { throw std::runtime_error("broken window"); });
    FrmUtama::SetTaskWindow(QStringLiteral("other"), [&bills] { bills += 100; });
    FrmUtama* main = OpenMainWindowAs(QStringLiteral("admin"));

    // loads is static and kept across tests, so it is reset here before counting.
    SampleTaskWindow::loads = 0;
    emit main->OKVRibbon1->ButtonClick(QStringLiteral("siswa"), QStringLiteral("DATA SISWA"));
    emit main->OKVRibbon1->ButtonClick(QStringLiteral("siswa"), QStringLiteral("DATA SISWA"));
    Settle();
    EXPECT_EQ(SampleTaskWindow::loads, 1);
    ASSERT_TRUE(SampleTaskWindow::instance);
    // The task window's parent is the subwindow the document area gave it, shown maximised.
    auto* child = qobject_cast<QMdiSubWindow*>(SampleTaskWindow::instance->parentWidget());
    ASSERT_TRUE(child);
    EXPECT_EQ(child->mdiArea(), main->DocumentArea());
    EXPECT_TRUE(child->isMaximized());

    // Only "tagihan" runs its handler: "TAGIHAN" differs in case, "kelas" has none, "other" is not
    // a menu key (else bills would be 101), and the throw from "akun" goes no further and shows no
    // message.
    for (const char* key : {"TAGIHAN", "kelas", "akun", "other", "tagihan"})
        EXPECT_NO_THROW(main->OKVRibbon1_ButtonClick(QString::fromLatin1(key), QString()));
    EXPECT_EQ(bills, 1);  // only the exact menu key
    EXPECT_TRUE(dialogs.messages().empty());
    // Deleting the window keeps later tests from finding it.
    delete SampleTaskWindow::instance;
}

// Deleting the TitleBar row keeps the last title; a restored row with a new value changes it.
TEST_F(MainWindowTest, CaptionFollowsTheTitleRuleWhenTheWindowBecomesActive) {
    Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ? WHERE Jenis = 'TitleBar'"),
        {QStringLiteral("SMK Bakti")});
    FrmUtama* main = OpenMainWindowAs(QStringLiteral("admin"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("SMK Bakti"));
    Run(QStringLiteral("DELETE FROM Pengaturan WHERE Jenis = 'TitleBar'"));
    main->MenampilkanTitleBar();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("SMK Bakti"));
    Run(QStringLiteral("INSERT INTO Pengaturan (Jenis) VALUES ('TitleBar')"));
    Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ? WHERE Jenis = 'TitleBar'"),
        {QStringLiteral("SMA Negeri 1 Bandung")});
    main->MenampilkanTitleBar();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("SMA Negeri 1 Bandung"));
}

TEST_F(MainWindowTest, TheTitleIsReadAgainOnlyWhenTheWindowComesBackFromAWindowOfTheProgram) {
    const auto setTitle = [this](const char* title) {
        Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ? WHERE Jenis = 'TitleBar'"),
            {QString::fromUtf8(title)});
    };
    setTitle("SMK Bakti");
    FrmUtama* main = OpenMainWindowAs(QStringLiteral("admin"));
    ASSERT_TRUE(main->isActiveWindow());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("SMK Bakti")) << "first shown";

    // The user goes to another program and comes back: the window of that program takes the
    // focus and goes, and the platform says the program went inactive and is active again.
    setTitle("SMA Negeri 1 Bandung");
    {
        // Another top level window takes the focus and is destroyed at the block's end.
        QWidget other;
        other.show();
        other.activateWindow();
        Settle();
        ASSERT_FALSE(main->isActiveWindow());
    }
    // The application state changes are emitted by hand; the title stays as it was.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    main->activateWindow();
    Settle();
    ASSERT_TRUE(main->isActiveWindow());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("SMK Bakti")) << "back from another program";

    // Back from the logout window, the title is read again.
    EXPECT_FALSE(main->close());
    Settle();
    shell::FrmLogout* logout = shell::FrmLogout::IfLoaded();
    ASSERT_TRUE(logout);
    ASSERT_TRUE(logout->isActiveWindow());
    logout->CmdKembali_Click();
    Settle();
    EXPECT_TRUE(main->isActiveWindow());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("SMA Negeri 1 Bandung")) << "back from the logout window";
}

// Closing unloads the home screen and any task windows and opens the logout window owned by the
// main window, which stays visible but locked.
TEST_F(MainWindowTest, ClosingOpensTheLogoutWindowOverTheLockedMainWindow) {
    FrmUtama* main = OpenMainWindowAs(QStringLiteral("admin"));
    ASSERT_TRUE(shell::FrmMuka::IfLoaded());
    EXPECT_FALSE(main->close());
    Settle();
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(shell::FrmMuka::IfLoaded());
    EXPECT_TRUE(main->DocumentArea()->subWindowList().isEmpty());
    shell::FrmLogout* logout = shell::FrmLogout::IfLoaded();
    ASSERT_TRUE(logout);
    EXPECT_TRUE(logout->isVisible());
    EXPECT_EQ(logout->parentWidget(), main);
    // The main window is locked, the window it owns is not.
    EXPECT_FALSE(main->Enabled());
    EXPECT_FALSE(main->OKVRibbon1->isEnabled());
    EXPECT_FALSE(main->DocumentArea()->isEnabled());
    EXPECT_TRUE(logout->isEnabled());
    // While locked, a second close is refused and opens nothing more.
    EXPECT_FALSE(main->close());
    Settle();
    EXPECT_EQ(shell::FrmLogout::IfLoaded(), logout);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainWindowTest, TheDocumentAreaShowsThePictureCentredOnTheBackColour) {
    FrmUtama* main = OpenMainWindowAs(QStringLiteral("admin"));
    // The size makes the viewport larger than the picture in both directions, which the ASSERT_GT
    // checks confirm.
    main->resize(1024, 640);
    EXPECT_FALSE(main->close());  // the home screen goes, the logout window opens
    Settle();
    ASSERT_TRUE(main->DocumentArea()->subWindowList().isEmpty());
    const QImage picture = main->Picture().toImage();
    ASSERT_FALSE(picture.isNull());
    const QImage shown = main->DocumentArea()->viewport()->grab().toImage();
    // The grabbed image is saved for inspection when the test fails.
    shown.save(QDir(ts::TestOutputFolder(QStringLiteral("shell"))).filePath(QStringLiteral("document_area.png")));
    ASSERT_GT(shown.width(), picture.width());
    ASSERT_GT(shown.height(), picture.height());

    EXPECT_EQ(shown.pixelColor(1, 1), main->BackColor());
    EXPECT_EQ(shown.pixelColor(shown.width() - 2, shown.height() - 2), main->BackColor());
    // Every pixel of the picture where it differs from the back colour, at its centred place.
    const QPoint offset((shown.width() - picture.width()) / 2, (shown.height() - picture.height()) / 2);
    int differing = 0, misplaced = 0;
    // Every third pixel is sampled; pixels matching the back colour are skipped since they cannot
    // show where the picture lies.
    for (int y = 0; y < picture.height(); y += 3) {
        for (int x = 0; x < picture.width(); x += 3) {
            const QColor expected = picture.pixelColor(x, y);
            if (expected == main->BackColor()) continue;
            ++differing;
            // rgb() sets alpha to full on both sides, so only the colour channels are compared.
            if (shown.pixelColor(offset + QPoint(x, y)).rgb() != expected.rgb()) ++misplaced;
        }
    }
    EXPECT_GT(differing, 0) << "a picture that shows nothing of its own tests nothing";
    EXPECT_EQ(misplaced, 0);
}

}  // namespace
