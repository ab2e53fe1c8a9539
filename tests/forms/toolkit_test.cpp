// The toolkit every window stands on: one instance per window class, unloading them all, the main
// window's lock held by whoever shows a dialog, and timers a test can fire.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QWidget>

#include "forms/design.h"
#include "forms/main_window.h"
#include "forms/single_window.h"
#include "forms/window_timer.h"

namespace {

// Load counts its calls, so the test can see that Instance loads a window only once while it stays
// loaded.
class FirstWindow : public QWidget, public forms::SingleWindow<FirstWindow> {
public:
    int loads = 0;
    void Load() { ++loads; }
};
class SecondWindow : public QWidget, public forms::SingleWindow<SecondWindow> {
public:
    void Load() {}
};

TEST(SingleWindow, OneInstanceUntilUnloadedAndAllUnloadTogether) {
    // The first call creates and loads the window; the second returns the same pointer without
    // loading again, so loads stays at 1.
    FirstWindow* first = FirstWindow::Instance();
    EXPECT_EQ(first, FirstWindow::Instance());
    EXPECT_EQ(first->loads, 1);
    // A second class is loaded so that UnloadAllWindows is seen to reach more than one class.
    SecondWindow::Instance();

    forms::UnloadAllWindows();
    // IfLoaded returns nullptr for an unloaded class instead of creating a new instance.
    EXPECT_EQ(FirstWindow::IfLoaded(), nullptr);
    EXPECT_EQ(SecondWindow::IfLoaded(), nullptr);
    // Flushes the deferred deletions so that windows handed to deleteLater are destroyed before
    // the next load.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A class unloaded once is still known: it is unloaded again after a new load.
    FirstWindow::Instance();
    forms::UnloadAllWindows();
    EXPECT_EQ(FirstWindow::IfLoaded(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class RecordedMainWindow final : public forms::MainWindow {
public:
    std::vector<bool> lockCalls;
    // Records each argument, so the test can tell how many times the window was locked and
    // unlocked, and in what order.
    void SetLocked(bool locked) override { lockCalls.push_back(locked); }
    void ShowHome() override {}
    QString UserName() const override { return QStringLiteral("kasir"); }
    void OpenChild(QWidget*) override {}
    QWidget* Owner() override { return nullptr; }
    QPixmap RibbonBackground() const override { return {}; }
    QColor RibbonBackColor() const override { return Qt::red; }
};

TEST(MainWindowLock, LocksOnceAndUnlocksWhenTheLastHolderGoes) {
    RecordedMainWindow main;
    forms::SetMainWindow(&main);
    {
        forms::MainWindowLock outer;
        {
            forms::MainWindowLock inner;
            // Held counts the locks alive at this moment: the outer one and the inner one.
            EXPECT_EQ(forms::MainWindowLock::Held(), 2);
        }
        // The inner lock neither locked again when it was made nor unlocked when it went, so only
        // one true is recorded.
        EXPECT_EQ(main.lockCalls, std::vector<bool>{true});
    }
    // The false comes only when the outer lock, the last holder, is destroyed.
    EXPECT_EQ(main.lockCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(forms::Main().UserName(), QStringLiteral("kasir"));
    forms::SetMainWindow(nullptr);
    // Nothing installed: calls do nothing and the user is nobody.
    EXPECT_TRUE(forms::Main().UserName().isEmpty());
    // A lock made with no main window installed is built and destroyed without effect.
    forms::MainWindowLock harmless;
}

TEST(WindowTimer, FiresOnRequestAndKeepsItsDesign) {
    QObject owner;
    // The arguments are the owner, an interval of 2000 and a timer that starts disabled.
    forms::WindowTimer timer(&owner, 2000, false);
    QSignalSpy fired(&timer, &forms::WindowTimer::Timer);
    EXPECT_FALSE(timer.Enabled());
    // Fire emits Timer even while the timer is disabled.
    timer.Fire();
    EXPECT_EQ(fired.count(), 1);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 2000);
}

TEST(Twips, OneRuleHalvesToEven) {
    struct Case {
        double twips;
        int pixels;
    };
    for (const Case& c : {Case{0, 0}, Case{15, 1}, Case{7.5, 0}, Case{22.5, 2}, Case{37.5, 2},
                          Case{120, 8}, Case{17580, 1172}, Case{-22.5, -2}}) {
        // Px divides by 15 and rounds halves to even: 22.5 becomes 1.5 and then 2, 37.5 becomes
        // 2.5 and then 2, 7.5 becomes 0.5 and then 0, and -22.5 becomes -2.
        EXPECT_EQ(forms::Px(c.twips), c.pixels) << c.twips;
    }
}

}  // namespace
