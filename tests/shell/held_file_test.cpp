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
