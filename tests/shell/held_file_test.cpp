// The reads the program makes on its own, each against a file another program holds past the
// busy timeout: the program never stands still for anywhere near that timeout, it says why it
// cannot read with the database's cause, and once the file is free the data comes by itself.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <ostream>

#include "core/read_outcome.h"
#include "core/startup.h"
#include "payments/cc_pembayaran.h"
#include "shell/held_file_window.h"
#include "shell/startup_windows.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/held_clock.h"
#include "tests/support/recorded_sleeps.h"

namespace {

using shell::FrmLogin;
using shell::FrmMuka;
using shell::FrmUtama;
using shell_testing::Settle;
using shell_testing::SettleUntil;

const QString kHeldCause = QStringLiteral(
    "database sedang dipakai komputer atau program lain, ulangi sebentar lagi (database is locked)");
const QString kTitleBefore = QStringLiteral("SMA Harapan Bangsa");
const QString kTitleAfter = QStringLiteral("SMA Tunas Muda");

// Another program holding the whole file until Release() or its end. The program's own
// connection keeps its full busy timeout: only its own short waits keep it moving.
class OtherProgram {
public:
    explicit OtherProgram(const QString& path) : holder_(ts::OpenFile(path)) {
        EXPECT_TRUE(holder_.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    void Release() { holder_ = db::Connection(); }

private:
    db::Connection holder_;
};

class HeldFileTest;

// One read the program makes on its own.
struct HeldRead {
    const char* name;
    std::function<void(HeldFileTest&)> before;  // with the file free
    std::function<void(HeldFileTest&)> read;    // with the file held
    // What stands where the user looks while the file is held: the cause, and the data shown.
    std::function<QString(HeldFileTest&)> cause;
    std::function<QString(HeldFileTest&)> shown;
    QString shownWhileHeld;
    // The data the read brings once the file is free.
    std::function<bool(HeldFileTest&)> came;
};

void PrintTo(const HeldRead& read, std::ostream* out) { *out << read.name; }

class HeldFileTest : public shell_testing::ShellTest,
                     public ::testing::WithParamInterface<HeldRead> {
protected:
    HeldFileTest() {
        PrepareDatabase();
        Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ? WHERE Jenis = 'TitleBar'"),
            {kTitleBefore});
        db::Connection file = ts::OpenFile(databasePath);
        ts::AddStudent(file, {QStringLiteral("12"), QStringLiteral("Ani Lestari")});
        ts::AddBill(file, {QStringLiteral("T-0701"), QStringLiteral("12")});
        core::SetStartupWindows(&windows);
    }
    ~HeldFileTest() override {
        core::SetStartupWindows(nullptr);
        forms::UnloadAllWindows();
    }

public:
    FrmUtama* OpenMainWindowAsAdmin() { return OpenMainWindowAs(QStringLiteral("admin")); }
    void SetTitleMeanwhile() {
        Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ? WHERE Jenis = 'TitleBar'"),
            {kTitleAfter});
    }

    shell::ShellStartupWindows windows;
    FrmUtama* main = nullptr;
    payments::CcPembayaran* desk = nullptr;
};

std::vector<HeldRead> heldReads() {
    const auto openMain = [](HeldFileTest& t) {
        t.main = t.OpenMainWindowAsAdmin();
        ASSERT_TRUE(t.main);
        ASSERT_EQ(t.main->windowTitle(), kTitleBefore);
        t.SetTitleMeanwhile();
    };
    const auto mainTitle = [](HeldFileTest& t) { return t.main->windowTitle(); };
    return {
        {"StartUp", [](HeldFileTest&) {}, [](HeldFileTest&) { core::Main(); },
         [](HeldFileTest& t) {
             return t.windows.WaitingWindow() ? t.windows.WaitingWindow()->Text() : QString();
         },
         [](HeldFileTest&) { return FrmLogin::IfLoaded() ? QStringLiteral("login") : QString(); },
         QString(),
         [](HeldFileTest& t) {
             FrmLogin* login = FrmLogin::IfLoaded();
             return !t.windows.WaitingWindow() && login && login->isVisible() &&
                    login->TxtNama->count() > 0;
         }},
        {"Title", openMain, [](HeldFileTest& t) { t.main->MenampilkanTitleBar(); },
         [](HeldFileTest& t) { return t.main->toolTip(); }, mainTitle, kTitleBefore,
         [](HeldFileTest& t) { return t.main->windowTitle() == kTitleAfter; }},
        // Back to the main window from another window of the program, as after a message box.
        {"ComeBack", openMain,
         [](HeldFileTest& t) {
             {
                 QWidget box;
                 box.show();
                 box.activateWindow();
                 Settle();
                 ASSERT_FALSE(t.main->isActiveWindow());
             }
             t.main->activateWindow();
             Settle();
             ASSERT_TRUE(t.main->isActiveWindow());
         },
         [](HeldFileTest& t) { return t.main->toolTip(); }, mainTitle, kTitleBefore,
         [](HeldFileTest& t) { return t.main->windowTitle() == kTitleAfter; }},
        // The logout window opened and left by "Kembali": the home screen comes back anew.
        {"Logout", openMain,
         [](HeldFileTest& t) {
             EXPECT_FALSE(t.main->close());
             Settle();
             shell::FrmLogout* logout = shell::FrmLogout::IfLoaded();
             ASSERT_TRUE(logout);
             logout->CmdKembali_Click();
             Settle();
         },
         [](HeldFileTest&) {
             return FrmMuka::IfLoaded() ? FrmMuka::IfLoaded()->TxtJudul->toolTip() : QString();
         },
         [](HeldFileTest&) {
             return FrmMuka::IfLoaded() ? FrmMuka::IfLoaded()->TxtJudul->text() : QString();
         },
         kTitleBefore,
         [](HeldFileTest& t) {
             return FrmMuka::IfLoaded() && FrmMuka::IfLoaded()->TxtJudul->text() == kTitleAfter &&
                    t.main->windowTitle() == kTitleAfter;
         }},
        {"DeskLookUp",
         [](HeldFileTest& t) {
             payments::CcPembayaran::SetFocus();
             t.desk = payments::CcPembayaran::IfLoaded();
             ASSERT_TRUE(t.desk);
         },
         [](HeldFileTest& t) { t.desk->TxtSiswaKode->setText(QStringLiteral("12")); },
         [](HeldFileTest& t) { return t.desk->LblInfo->isVisible() ? t.desk->LblInfo->text() : QString(); },
         [](HeldFileTest& t) { return t.desk->TxtSiswaNama->text(); }, QString(),
         [](HeldFileTest& t) {
             return t.desk->TxtSiswaNama->text() == QStringLiteral("Ani Lestari") &&
                    t.desk->LV0->topLevelItemCount() == 1 && !t.desk->LblInfo->isVisible();
         }},
    };
}

TEST_P(HeldFileTest, NeverStandsStillSaysWhyAndReadsByItselfOnceFree) {
    const HeldRead& c = GetParam();
    ts::HeldClock clock;
    c.before(*this);
    ASSERT_FALSE(HasFatalFailure());
    Settle();

    // The program stands still one moment at most for the file, never its busy timeout: the
    // read, and each retry while the file stays held, waits one moment in all.
    OtherProgram otherProgram(databasePath);
    int waited = clock.MomentsWaited();
    c.read(*this);
    ASSERT_FALSE(HasFatalFailure());
    Settle();
    EXPECT_EQ(clock.MomentsWaited(), waited + 1) << "the read";
    for (int retry = 1; retry <= 2; ++retry) {
        waited = clock.MomentsWaited();
        clock.Retry();
        Settle();
        EXPECT_EQ(clock.MomentsWaited(), waited + 1) << "retry " << retry;
    }
    EXPECT_TRUE(c.cause(*this).contains(kHeldCause)) << c.cause(*this).toStdString();
    EXPECT_EQ(c.shown(*this), c.shownWhileHeld);
    EXPECT_FALSE(c.came(*this));

    otherProgram.Release();
    waited = clock.MomentsWaited();
    clock.Retry();
    EXPECT_TRUE(SettleUntil([&] { return c.came(*this); }));
    EXPECT_EQ(clock.MomentsWaited(), waited) << "a free file is not waited for";
    EXPECT_FALSE(c.cause(*this).contains(kHeldCause)) << "the cause goes with the trouble";
    EXPECT_TRUE(dialogs.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(OwnReads, HeldFileTest, ::testing::ValuesIn(heldReads()),
                         [](const ::testing::TestParamInfo<HeldRead>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

// Where in a start's opening steps another program takes the file: at the n-th opening of the
// file from the start on (the start opens it, then the login's load opens it again, and each of
// the schema's two upgrade steps opens it once more), or right after it, so that the reads that
// follow the opening meet the hold.
struct HeldStart {
    const char* name;
    shell_testing::HeldAtOpening::Takes takes;
    int opening;
};

void PrintTo(const HeldStart& start, std::ostream* out) { *out << start.name; }

constexpr auto kAtTheOpening = shell_testing::HeldAtOpening::Takes::AtTheOpening;
constexpr auto kOnceOpened = shell_testing::HeldAtOpening::Takes::OnceOpened;

class HeldStartTest : public shell_testing::ShellTest, public ::testing::WithParamInterface<HeldStart> {
protected:
    HeldStartTest() {
        PrepareDatabase();
        // Something for the upgrade to make, so that its steps are seen to be made once free.
        Run(QStringLiteral("DROP TABLE MasterTA"));
        core::SetStartupWindows(&windows);
    }
    ~HeldStartTest() override {
        core::SetStartupWindows(nullptr);
        forms::UnloadAllWindows();
    }
    bool loginUp() const {
        FrmLogin* login = FrmLogin::IfLoaded();
        return login && login->isVisible();
    }

    shell::ShellStartupWindows windows;
};

// Wherever in its opening steps the start finds the file held, the waiting window is up at once:
// before it, the program waited for the file one moment at most (SQLite's busy sleeps counted,
// not slept), never the busy timeout of one step after another. It waits there, each try a
// moment, shows no login meanwhile, and once the file is free it makes its steps and goes on to
// the login with the users, the upgrade made.
TEST_P(HeldStartTest, TheWaitingWindowIsUpAtOnceAndTheLoginFollowsOnceFree) {
    const HeldStart& c = GetParam();
    ts::HeldClock clock;
    ts::RecordedSleeps sleeps;
    shell_testing::HeldAtOpening otherProgram(c.takes, c.opening);
    core::Main();
    ASSERT_TRUE(otherProgram.Holds()) << "the start opened the file that often";
    EXPECT_LE(sleeps.SleptMs(), core::kOwnReadWaitMs) << "a moment at most before the window";
    ASSERT_TRUE(windows.WaitingWindow());
    EXPECT_TRUE(windows.WaitingWindow()->isVisible());
    EXPECT_TRUE(windows.WaitingWindow()->Text().contains(kHeldCause)) << windows.WaitingWindow()->Text().toStdString();
    EXPECT_FALSE(loginUp());
    EXPECT_TRUE(core::WaitingForHeldFile());

    for (int retry = 1; retry <= 2; ++retry) {
        SCOPED_TRACE(retry);
        sleeps.Forget();
        clock.Retry();
        Settle();
        EXPECT_LE(sleeps.SleptMs(), core::kOwnReadWaitMs) << "each try a moment at most";
        EXPECT_TRUE(windows.WaitingWindow() && windows.WaitingWindow()->isVisible());
        EXPECT_FALSE(loginUp());
    }

    otherProgram.Release();
    clock.Retry();
    Settle();
    EXPECT_FALSE(windows.WaitingWindow());
    EXPECT_FALSE(core::WaitingForHeldFile());
    ASSERT_TRUE(loginUp());
    EXPECT_FALSE(FrmLogin::IfLoaded()->LoginSkipped());
    EXPECT_GT(FrmLogin::IfLoaded()->TxtNama->count(), 0);
    EXPECT_TRUE(ts::OpenFile(databasePath).TableExists(QStringLiteral("MasterTA"))) << "the upgrade made";
    EXPECT_TRUE(dialogs.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    OpeningSteps, HeldStartTest,
    ::testing::Values(HeldStart{"TheFirstOpening", kAtTheOpening, 1},
                      HeldStart{"JustAfterTheFirstOpening", kAtTheOpening, 2},
                      HeldStart{"TheUsersRead", kOnceOpened, 2},
                      HeldStart{"OverTheTablesStep", kAtTheOpening, 3},
                      HeldStart{"WithinTheTablesStep", kOnceOpened, 3},
                      HeldStart{"OverTheColumnsStep", kAtTheOpening, 4},
                      HeldStart{"WithinTheColumnsStep", kOnceOpened, 4}),
    [](const ::testing::TestParamInfo<HeldStart>& info) { return std::string(info.param.name); });

}  // namespace
