// The window a start shows while the schema upgrade makes what an older file lacks: up, painted
// and naming the step before the first index is built, by start-up and by the database-location
// window alike; gone before the login shows; never shown when nothing long is to be done.

#include <QApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QWindow>
#include <sqlite3.h>

#include "core/schema.h"
#include "core/startup.h"
#include "shell/startup_windows.h"
#include "shell/upgrade_window.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/full_disk_vfs.h"

namespace {

using shell::FrmLogin;
using shell_testing::Settle;
using shell_testing::ShellTest;

// What was on screen each time a long step's work began: an index built, or a table copied to
// give it its key. Watched in SQLite itself, on every file opened while this lives.
class LongWorkWatch {
public:
    struct Seen {
        QString work;          // the index, or the copy of a table
        bool windowUp = false;  // a progress window visible and on screen
        QString label;
        int value = -1, maximum = -1;
    };

    LongWorkWatch()
        : previous_(db::SetOpener([](const db::OpenRequest& request, QString* error) {
              std::shared_ptr<db::Handle> handle = db::DefaultOpener(request, error);
              if (handle) sqlite3_set_authorizer(handle->raw(), &LongWorkWatch::authorize, nullptr);
              return handle;
          })) {
        seen().clear();
    }
    ~LongWorkWatch() { db::SetOpener(std::move(previous_)); }
    static std::vector<Seen>& seen() {
        static std::vector<Seen> list;
        return list;
    }

private:
    static int authorize(void*, int action, const char* name, const char*, const char*, const char*) {
        const QString work = QString::fromUtf8(name ? name : "");
        const bool longWork = action == SQLITE_CREATE_INDEX ||
                              (action == SQLITE_CREATE_TABLE && work.endsWith(QLatin1String("_kunci_baru")));
        if (!longWork) return SQLITE_OK;
        Seen seen;
        seen.work = work;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QProgressDialog*>(window);
            if (!dialog || !dialog->isVisible()) continue;
            seen.windowUp = dialog->windowHandle() && dialog->windowHandle()->isExposed();
            seen.label = dialog->labelText();
            seen.value = dialog->value();
            seen.maximum = dialog->maximum();
        }
        LongWorkWatch::seen().push_back(seen);
        return SQLITE_OK;
    }
    db::Opener previous_;
};

// Counts the progress windows shown while it lives.
class ShownWindows : public QObject {
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    int progressWindows = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(object)) ++progressWindows;
        return false;
    }
};

class UpgradeWindowTest : public ShellTest {
protected:
    UpgradeWindowTest() { core::SetStartupWindows(&windows); }
    ~UpgradeWindowTest() override { core::SetStartupWindows(nullptr); }

    // How the file came to be opened: by start-up from database.ini, or chosen in the
    // database-location window.
    enum class Road { StartUp, LocationWindow };
    void Start(Road road) {
        if (road == Road::StartUp) {
            core::Main();
        } else {
            WriteProgramFile(QStringLiteral("database.ini"), QStringLiteral("/nowhere/school.db\r\n"));
            core::Main();
            Settle();
            shell::FrmLokasiDatabase* location = shell::FrmLokasiDatabase::IfLoaded();
            ASSERT_TRUE(location);
            location->TxtLokasi->setText(databasePath);
            location->CmdOK_Click();
        }
        Settle();
    }
    // The file as a version before the indexes left it.
    void MakeOlder(const QStringList& more = {}) {
        for (const core::IndexDefinition& index : core::SchemaIndexes())
            Run(QStringLiteral("DROP INDEX %1").arg(index.name));
        Run(QStringLiteral("DROP TABLE sqlite_stat1"));
        for (const QString& sql : more) Run(sql);
    }

    shell::ShellStartupWindows windows;
};

TEST_F(UpgradeWindowTest, AnOlderFileShowsTheWindowNamingEachStepBeforeItsWorkBegins) {
    struct Case {
        const char* what;
        Road road;
        QStringList older;  // what else the older file lacks
        QString firstWork;
        QString firstStep;
    } cases[] = {
        {"start-up, indexes missing", Road::StartUp, {}, QStringLiteral("TrsTagihan_SiswaKode_Status_Tanggal"),
         QStringLiteral("Langkah 1 dari 9: membuat indeks TrsTagihan (SiswaKode, Status, Tanggal)...")},
        {"the location window, indexes missing", Road::LocationWindow, {},
         QStringLiteral("TrsTagihan_SiswaKode_Status_Tanggal"),
         QStringLiteral("Langkah 1 dari 9: membuat indeks TrsTagihan (SiswaKode, Status, Tanggal)...")},
        {"start-up, and the classes without their key", Road::StartUp,
         {QStringLiteral("DROP TABLE MasterKelas"), QStringLiteral("CREATE TABLE MasterKelas (Kode TEXT, Nama TEXT)")},
         QStringLiteral("MasterKelas_kunci_baru"),
         QStringLiteral("Langkah 1 dari 10: memberi kunci Kode pada tabel MasterKelas...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell_testing::UnloadAllWindows();
        if (!databasePath.isEmpty()) QFile::remove(databasePath);
        PrepareDatabase();
        MakeOlder(c.older);
        LongWorkWatch watch;
        ShownWindows shown;
        Start(c.road);

        const std::vector<LongWorkWatch::Seen>& seen = LongWorkWatch::seen();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().work, c.firstWork);
        EXPECT_TRUE(seen.front().label.endsWith(c.firstStep)) << seen.front().label.toStdString();
        EXPECT_TRUE(seen.front().label.startsWith(
            QStringLiteral("Silakan tunggu, database sedang disiapkan untuk program versi ini.\n")));
        // Every index's work begins with the window up at its own step, the bar at the steps done.
        int indexes = 0;
        for (const LongWorkWatch::Seen& work : seen) {
            SCOPED_TRACE(work.work.toStdString());
            EXPECT_TRUE(work.windowUp);
            const core::IndexDefinition* index = nullptr;
            for (const core::IndexDefinition& definition : core::SchemaIndexes())
                if (definition.name == work.work) index = &definition;
            if (!index) continue;
            ++indexes;
            EXPECT_TRUE(work.label.contains(
                QStringLiteral("membuat indeks %1 (%2)...").arg(index->table, index->columns)));
            EXPECT_TRUE(work.label.contains(
                QStringLiteral("Langkah %1 dari %2:").arg(work.value + 1).arg(work.maximum)));
        }
        EXPECT_EQ(indexes, int(core::SchemaIndexes().size()));
        EXPECT_EQ(shown.progressWindows, 1) << "one window for the whole upgrade";

        // Then the login as always, with the window gone.
        ASSERT_TRUE(FrmLogin::IfLoaded());
        EXPECT_TRUE(FrmLogin::IfLoaded()->isVisible());
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QProgressDialog*>(window) && window->isVisible());
    }
}

TEST_F(UpgradeWindowTest, WithoutUsersTheUpgradeRunsWithTheWindowAfterTheMainWindowOpened) {
    PrepareDatabase();
    MakeOlder({QStringLiteral("DELETE FROM MASTERUSER")});
    LongWorkWatch watch;
    Start(Road::StartUp);
    ASSERT_EQ(LongWorkWatch::seen().size(), core::SchemaIndexes().size());
    for (const LongWorkWatch::Seen& work : LongWorkWatch::seen()) EXPECT_TRUE(work.windowUp);
    ASSERT_TRUE(shell::FrmUtama::IfLoaded());
    EXPECT_TRUE(shell::FrmUtama::IfLoaded()->isVisible());
    EXPECT_TRUE(!FrmLogin::IfLoaded() || !FrmLogin::IfLoaded()->isVisible());
}

// Whether a progress window is up on screen at this moment.
bool ProgressWindowUp() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(window) && window->isVisible()) return true;
    return false;
}

// Every file opened while this lives (through the opener in place before it) gives up at once
// when another connection holds it, as if the busy timeout had run out, and counts the
// statements that found the file held.
class InstantBusyTimeout {
public:
    struct Wait {
        bool windowUp = false;  // the upgrade's window was up meanwhile
    };
    InstantBusyTimeout() {
        auto before = std::make_shared<db::Opener>();
        previous_ = db::SetOpener([before](const db::OpenRequest& request, QString* error) {
            std::shared_ptr<db::Handle> handle =
                *before ? (*before)(request, error) : db::DefaultOpener(request, error);
            if (handle) sqlite3_busy_handler(handle->raw(), &InstantBusyTimeout::busy, nullptr);
            return handle;
        });
        *before = previous_;
        waits().clear();
    }
    ~InstantBusyTimeout() { db::SetOpener(std::move(previous_)); }
    static std::vector<Wait>& waits() {
        static std::vector<Wait> list;
        return list;
    }

private:
    static int busy(void*, int) {
        waits().push_back({ProgressWindowUp()});
        return 0;
    }
    db::Opener previous_;
};

// An older file that cannot take its indexes now: the disk is full, or another desk holds the
// file past the busy timeout. The window goes, the login follows as always, and the indexes are
// made at a later start. The upgrade stops at the first index it could not make: each further
// one would fail the same, after reading its whole table or waiting the whole timeout again (a
// start of a minute and more).
TEST_F(UpgradeWindowTest, AFileThatCannotTakeItsIndexesNowStillLeadsToTheLogin) {
    enum class Trouble { FullDisk, HeldByAnotherDesk };
    for (Trouble trouble : {Trouble::FullDisk, Trouble::HeldByAnotherDesk}) {
        SCOPED_TRACE(trouble == Trouble::FullDisk ? "full disk" : "held by another desk");
        shell_testing::UnloadAllWindows();
        if (!databasePath.isEmpty()) QFile::remove(databasePath);
        PrepareDatabase();
        MakeOlder();
        {
            LongWorkWatch watch;
            std::unique_ptr<ts::FullDisk> disk;
            db::Connection otherDesk;
            std::unique_ptr<InstantBusyTimeout> busy;
            if (trouble == Trouble::FullDisk) {
                disk = std::make_unique<ts::FullDisk>(0);
            } else {
                otherDesk = ts::OpenFile(databasePath);
                ASSERT_TRUE(otherDesk.Execute(QStringLiteral("BEGIN IMMEDIATE")));
                ASSERT_TRUE(otherDesk.Execute(
                    QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES ('S9', 'Baru')")));
                busy = std::make_unique<InstantBusyTimeout>();
            }
            Start(Road::StartUp);
            EXPECT_EQ(LongWorkWatch::seen().size(), 1u) << "no index begun after the first failed";

            ASSERT_TRUE(FrmLogin::IfLoaded());
            EXPECT_TRUE(FrmLogin::IfLoaded()->isVisible());
            EXPECT_FALSE(ProgressWindowUp());
            if (busy) {
                const auto& waits = InstantBusyTimeout::waits();
                EXPECT_LE(std::count_if(waits.begin(), waits.end(),
                                        [](const InstantBusyTimeout::Wait& w) { return w.windowUp; }),
                          1)
                    << "once the window is up, the start waits for the other desk once";
                otherDesk.Execute(QStringLiteral("ROLLBACK"));
            }
        }
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                        "AND name NOT LIKE 'sqlite_%'"))
                      .toInt(),
                  0);

        // The next start, on a file free again, makes them all.
        shell_testing::UnloadAllWindows();
        core::Conn = db::Connection();
        LongWorkWatch watch;
        Start(Road::StartUp);
        EXPECT_EQ(LongWorkWatch::seen().size(), core::SchemaIndexes().size());
        ASSERT_TRUE(FrmLogin::IfLoaded());
        EXPECT_TRUE(FrmLogin::IfLoaded()->isVisible());
        EXPECT_FALSE(ProgressWindowUp());
    }
}

TEST(UpgradeWindow, FollowsTheStepsToldAndGoesWithTheUpgrade) {
    const auto shownDialog = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(window); dialog && dialog->isVisible())
                return dialog;
        return static_cast<QProgressDialog*>(nullptr);
    };
    {
        shell::UpgradeWindow window;
        EXPECT_FALSE(shownDialog()) << "nothing before a long step";
        const core::UpgradeProgress progress = window.Progress();
        progress({core::UpgradeStep::Kind::GiveKey, QStringLiteral("MasterKelas"), {}, 1, 3});
        QProgressDialog* dialog = shownDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Persiapan Database"));
        EXPECT_EQ(dialog->labelText(),
                  QStringLiteral("Silakan tunggu, database sedang disiapkan untuk program versi ini.\n"
                                 "Langkah 1 dari 3: memberi kunci Kode pada tabel MasterKelas..."));
        progress({core::UpgradeStep::Kind::MakeIndex, QStringLiteral("TrsTagihan"),
                  QStringLiteral("Kelas, Kode"), 3, 3});
        EXPECT_EQ(shownDialog(), dialog) << "one window for every step";
        EXPECT_TRUE(dialog->labelText().endsWith(
            QStringLiteral("Langkah 3 dari 3: membuat indeks TrsTagihan (Kelas, Kode)...")));
        EXPECT_EQ(dialog->value(), 2);
        EXPECT_EQ(dialog->maximum(), 3);
        dialog->grab().save(QDir(ts::TestOutputFolder(QStringLiteral("shell")))
                                .filePath(QStringLiteral("upgrade_window.png")));
    }
    EXPECT_FALSE(shownDialog());
}

TEST_F(UpgradeWindowTest, AnUpToDateFileShowsNoWindow) {
    PrepareDatabase();
    ShownWindows shown;
    Start(Road::StartUp);
    ASSERT_TRUE(FrmLogin::IfLoaded());
    EXPECT_TRUE(FrmLogin::IfLoaded()->isVisible());
    EXPECT_EQ(shown.progressWindows, 0);
}

}  // namespace
