// The home screen: where its elements go, its title, the wallpaper and the clock; and the pictures
// of the login and main windows for people to look at.

#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <functional>
#include <sys/stat.h>

#include "tests/shell/shell_fixture.h"
#include "tests/support/plain_labels.h"

namespace {

using shell::FrmMuka;
using shell_testing::Settle;
using shell_testing::ShellTest;

TEST(HomeScreenLayout, PlacesTitleMarkAndClockInTwips) {
    const shell::HomeScreenLayout layout =
        shell::LayOutHomeScreen({12000, 9000, 3000, 330, 2535, 2415, 3615});
    EXPECT_FLOAT_EQ(layout.titleLeft, 3500);
    EXPECT_FLOAT_EQ(layout.titleTop, 4335);
    EXPECT_FLOAT_EQ(layout.markLeft, 2232.5f);
    EXPECT_FLOAT_EQ(layout.markTop, 3292.5f);
    EXPECT_FLOAT_EQ(layout.clockLeft, 8385);
    EXPECT_FLOAT_EQ(layout.clockTop, 240);
}

class HomeScreenTest : public ShellTest {
protected:
    void SetUp() override { PrepareDatabase(); }
    FrmMuka* OpenHome() {
        OpenMainWindowAs(QStringLiteral("admin"));
        return FrmMuka::IfLoaded();
    }
    // Saves the window's picture; it is written whole, of the window's size.
    void SaveShot(QWidget* window, const char* name) {
        const QString file =
            QDir(ts::TestOutputFolder(QStringLiteral("shell"))).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(window->grab().save(file)) << name;
        EXPECT_EQ(QImage(file).size(), window->size() * window->devicePixelRatio()) << name;
    }
};

TEST_F(HomeScreenTest, TitleIsSoftwareWithoutATitleSettingEvenWithATitleFile) {
    Run(QStringLiteral("DELETE FROM Pengaturan WHERE Jenis = 'TitleBar'"));
    WriteProgramFile(QStringLiteral("judul.ini"), QStringLiteral("SMA Harapan, Bandung"));
    FrmMuka* home = OpenHome();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->TxtJudul->text(), QStringLiteral("SOFTWARE"));
    EXPECT_EQ(shell::FrmUtama::IfLoaded()->windowTitle(), core::AppTitle);
}

TEST_F(HomeScreenTest, TitleComesFromTheTitleFileWhenTheSettingIsShort) {
    WriteProgramFile(QStringLiteral("judul.ini"), QStringLiteral("SMA Harapan, Bandung"));
    EXPECT_EQ(OpenHome()->TxtJudul->text(), QStringLiteral("SMA Harapan"));
    shell_testing::UnloadAllWindows();
    QFile::remove(process.file(QStringLiteral("judul.ini")));
    EXPECT_EQ(OpenHome()->TxtJudul->text(), core::AppTitle);
}

// The title is a stored text: markup in it shows as typed, on the home screen and every label
// of the main window and the logout window.
TEST_F(HomeScreenTest, ATitleHoldingMarkupIsShownAsTyped) {
    const QString title = QStringLiteral("<font size=\"7\" color=\"red\">SMA</font><b>B</b>");
    Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ? WHERE Jenis = 'TitleBar'"), {title});
    FrmMuka* home = OpenHome();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->TxtJudul->text(), title);
    EXPECT_EQ(home->TxtJudul->textFormat(), Qt::PlainText);
    shell::FrmUtama::IfLoaded()->close();
    Settle();
    ASSERT_TRUE(shell::FrmLogout::IfLoaded());
    EXPECT_EQ(ts::LabelsReadingMarkup(), QStringList());
}

TEST_F(HomeScreenTest, FillsTheDocumentAreaAndKeepsItsElementsInPlace) {
    FrmMuka* home = OpenHome();
    shell::FrmUtama* main = shell::FrmUtama::IfLoaded();
    main->resize(1024, 700);
    Settle();
    auto* child = qobject_cast<QMdiSubWindow*>(home->parentWidget());
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->isMaximized());
    EXPECT_EQ(home->size(), main->DocumentArea()->viewport()->size());
    EXPECT_EQ(home->LblLihatSekarang->geometry().right() + 1, home->width());
    EXPECT_EQ(home->LblLihatSekarang->y(), 16);
    EXPECT_EQ(home->Image1->geometry(), home->rect());
    const QRect title = home->TxtJudul->geometry();
    EXPECT_NEAR(title.center().y(), home->height() / 2, 1);
    EXPECT_NEAR(home->imgKotak->geometry().center().x(), title.left(), 1);
    EXPECT_TRUE(home->TxtJudul->isVisible());
    EXPECT_TRUE(home->imgKotak->isVisible());
}

TEST_F(HomeScreenTest, TheClockShowsFromTheFirstTick) {
    FrmMuka* home = OpenHome();
    EXPECT_FALSE(home->LblLihatSekarang->isVisible());
    EXPECT_EQ(home->TimerJam->interval(), 500);
    EXPECT_TRUE(home->TimerJam->isActive());
    EXPECT_TRUE(QTest::qWaitFor([home] { return home->LblLihatSekarang->isVisible(); }, 2000));
    EXPECT_EQ(home->LblLihatSekarang->text(), QStringLiteral("Jumat  15-03-2024  14:05"));
}

TEST_F(HomeScreenTest, AWallpaperCoversTheWindow) {
    QImage wallpaper(64, 48, QImage::Format_RGB32);
    wallpaper.fill(QColor(10, 120, 60));
    ASSERT_TRUE(wallpaper.save(process.file(QStringLiteral("wallpaper.jpg")), "JPG"));
    FrmMuka* home = OpenHome();
    ASSERT_FALSE(home->Image1->pixmap().isNull());
    shell::FrmUtama::IfLoaded()->resize(800, 600);
    Settle();
    const QImage shown = home->grab().toImage();
    const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_NEAR(middle.green(), 120, 12);
    EXPECT_NEAR(middle.red(), 10, 12);
}

// A wallpaper that is no regular file (a FIFO no one writes into, a link to an endless device)
// or is bigger than any real one is left out at once, as a broken one is.
TEST_F(HomeScreenTest, AWallpaperThatIsNoRegularFileOrTooBigIsLeftOut) {
    const QString path = process.file(QStringLiteral("wallpaper.jpg"));
    const std::function<void()> places[] = {
        [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
        [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); },
        [&] {
            QImage wallpaper(64, 48, QImage::Format_RGB32);
            wallpaper.fill(QColor(10, 120, 60));
            ASSERT_TRUE(wallpaper.save(path, "JPG"));
            QFile file(path);
            ASSERT_TRUE(file.resize(shell::kMaxWallpaperBytes + 1));  // a picture with a long tail
        },
    };
    for (const auto& place : places) {
        QFile::remove(path);
        place();
        FrmMuka* home = OpenHome();
        ASSERT_TRUE(home);
        EXPECT_TRUE(home->Image1->pixmap().isNull());
        shell_testing::UnloadAllWindows();
    }
}

// The pictures show each window as the user sees it: the main window's once the home screen
// fills its new size and the clock has shown, with the school's title.
TEST_F(HomeScreenTest, PicturesOfTheLoginAndMainWindows) {
    Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ? WHERE Jenis = 'TitleBar'"),
        {QStringLiteral("SMA Negeri 1 Bandung")});
    core::OpenConnection();
    shell::FrmLogin::Show();
    Settle();
    ASSERT_TRUE(shell::FrmLogin::IfLoaded());
    EXPECT_TRUE(shell::FrmLogin::IfLoaded()->isVisible());
    SaveShot(shell::FrmLogin::IfLoaded(), "login_window.png");
    shell::FrmLogin::Unload();
    FrmMuka* home = OpenHome();
    ASSERT_TRUE(home);
    shell::FrmUtama* main = shell::FrmUtama::IfLoaded();
    main->resize(1024, 640);
    // Waited for as long as it takes; bounded only so that a clock that never shows fails.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return home->LblLihatSekarang->isVisible() &&
                   home->size() == main->DocumentArea()->viewport()->size();
        },
        120000));
    EXPECT_EQ(home->TxtJudul->text(), QStringLiteral("SMA Negeri 1 Bandung"));
    EXPECT_EQ(home->LblLihatSekarang->text(), QStringLiteral("Jumat  15-03-2024  14:05"));
    SaveShot(main, "main_window.png");
    main->close();
    Settle();
    ASSERT_TRUE(shell::FrmLogout::IfLoaded());
    EXPECT_TRUE(shell::FrmLogout::IfLoaded()->isVisible());
    SaveShot(shell::FrmLogout::IfLoaded(), "logout_window.png");
}

}  // namespace
