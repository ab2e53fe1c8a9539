/*
 * Drives a Subclasser by sending pointer events straight to a LoggingWindow and reading back a
 * shared log in which hook calls and the window's own handling appear in order. Each test calls
 * sc_Subclass before AddWindowMessage chooses the messages and whether each is called before or
 * after the window, then sends moves or leaves. Errors are not shown but gathered by
 * RecordedDialogs, so tests check their text and title. The cases cover call order, handled calls,
 * key-state and coordinate packing, the leave request, the 32-entry table, reported failures and
 * ending from inside a call, for a gone window or for all.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "platform/hooks/hooks.h"
#include "tests/support/fixtures.h"

namespace platform::hooks {
namespace {

using testing_support::RecordedDialogs;

// A window that writes its own handling of pointer motion into a shared log.
class LoggingWindow : public QWidget {
public:
    explicit LoggingWindow(QStringList* log) : log_(log) { resize(50, 30); }

protected:
    void mouseMoveEvent(QMouseEvent*) override { log_->append(QStringLiteral("own")); }

private:
    QStringList* log_;
};

// sendEvent delivers at once, so the hook and the window's handler have both run when Move returns
// and the log can be checked straight away; the buttons and modifiers are those held during the
// move.
void Move(QWidget& window, QPoint at, Qt::MouseButtons buttons = Qt::NoButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, buttons, modifiers);
    QApplication::sendEvent(&window, &event);
}

// A bare Leave event carries no position, only the fact of leaving.
void Leave(QWidget& window) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&window, &event);
}

class Hooks : public ::testing::Test {
protected:
    // Records every call as "before"/"after" with its message; `handle` marks before-calls handled.
    Callback Recorder(bool handle = false) {
        // The callback captures the fixture, so it must not be called after the fixture is gone;
        // besides the log it keeps the last message and parameters for the coordinate checks.
        return [this, handle](HookCall& call) {
            log.append(QStringLiteral("%1 %2").arg(call.before ? "before" : "after").arg(call.message));
            last = {call.message, call.wParam, call.lParam};
            userValues.append(call.userValue);
            if (handle) call.handled = true;
        };
    }

    RecordedDialogs dialogs;
    QStringList log;
    WindowMessage last;
    QList<qintptr> userValues;
    // The name given here is what error titles carry, as in "Error in Owner.sc_Subclass".
    Subclasser engine{QStringLiteral("Owner")};
    // Declared after log, which it writes into, so log is built first and outlives it.
    LoggingWindow window{&log};
};

TEST_F(Hooks, BeforeCallsRunAheadOfTheWindowAndAfterCallsBehindIt) {
    ASSERT_TRUE(engine.sc_Subclass(&window, 77, Recorder()));
    engine.AddWindowMessage(&window, kMouseMove, kBefore | kAfter);
    Move(window, QPoint(5, 6));
    EXPECT_EQ(log, (QStringList{"before 512", "own", "after 512"}));
    // The value given to sc_Subclass reaches every call, here once before and once after.
    EXPECT_EQ(userValues, (QList<qintptr>{77, 77}));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(Hooks, AHandledBeforeCallStopsTheWindowAndTheAfterCall) {
    ASSERT_TRUE(engine.sc_Subclass(&window, 0, Recorder(/*handle=*/true)));
    engine.AddWindowMessage(&window, kMouseMove, kBefore | kAfter);
    Move(window, QPoint(5, 6));
    // Marking the before-call handled keeps both the window's own handler and the after-call from
    // running.
    EXPECT_EQ(log, QStringList{"before 512"});
}

TEST_F(Hooks, UnsubscribedMessagesReachOnlyTheWindow) {
    ASSERT_TRUE(engine.sc_Subclass(&window, 0, Recorder()));
    engine.AddWindowMessage(&window, kPaint, kBefore);
    // Nothing here subscribes to motion, so tracking is turned on by hand, letting a move with no
    // button held reach the window's own handler.
    window.setMouseTracking(true);
    Move(window, QPoint(5, 6));
    EXPECT_EQ(log, QStringList{"own"});
}

TEST_F(Hooks, MovesCarryTheKeyStateAndSignedCoordinates) {
    ASSERT_TRUE(engine.sc_Subclass(&window, 0, Recorder()));
    engine.AddWindowMessage(&window, kMouseMove, kAfter);
    EXPECT_TRUE(window.hasMouseTracking());  // motion without a held button arrives too

    struct Case {
        QPoint at;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        quintptr wParam;
    };
    const Case cases[] = {
        {{5, 6}, Qt::NoButton, Qt::NoModifier, 0},
        {{-3, 40}, Qt::LeftButton, Qt::NoModifier, kLeftButtonHeld},
        {{60, -2}, Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier,
         kLeftButtonHeld | kRightButtonHeld | kShiftHeld},
        {{1, 1}, Qt::MiddleButton, Qt::ControlModifier, kMiddleButtonHeld | kControlHeld},
    };
    for (const Case& c : cases) {
        Move(window, c.at, c.buttons, c.modifiers);
        EXPECT_EQ(last.message, kMouseMove);
        EXPECT_EQ(last.wParam, c.wParam) << c.at.x() << "," << c.at.y();
        // Halves are read as signed, so -3 and -2 come back as given rather than as large positive
        // numbers.
        EXPECT_EQ(LoWordOf(last.lParam), c.at.x());
        EXPECT_EQ(HiWordOf(last.lParam), c.at.y());
    }
}

TEST_F(Hooks, ParameterHalvesAreSigned) {
    // Only the low 16 bits count: 65535 has all of them set and reads as -1, while 0x7FFF is the
    // largest positive half.
    EXPECT_EQ(LoWordOf(65535), -1);
    EXPECT_EQ(LoWordOf(0x7FFF), 32767);
    EXPECT_EQ(HiWordOf(qint64(0xFFFF0005)), -1);
    EXPECT_EQ(LoWordOf(qint64(0xFFFF0005)), 5);
    EXPECT_EQ(HiWordOf(25 * 65536), 25);
    // x = -1 fills the low half with 0xFFFF and y = -2 puts 0xFFFE in the high half, giving
    // 0xFFFEFFFF.
    EXPECT_EQ(PointParameter(-1, -2), qintptr(0xFFFEFFFF));
}

TEST_F(Hooks, EachRequestGivesExactlyOneLeave) {
    ASSERT_TRUE(engine.sc_Subclass(&window, 0, Recorder()));
    engine.AddWindowMessage(&window, kMouseLeave, kAfter);
    // Subscribed but not requested, so this leave gives no call.
    Leave(window);  // not asked for
    EXPECT_TRUE(log.isEmpty());

    engine.RequestMouseLeave(&window);
    engine.RequestMouseLeave(&window);  // a second request before leaving is the same one
    // Two requests before leaving give one call, and the second leave is dropped because the
    // request was already used.
    Leave(window);
    Leave(window);
    EXPECT_EQ(log, QStringList{"after 675"});

    engine.RequestMouseLeave(&window);
    Leave(window);
    EXPECT_EQ(log, (QStringList{"after 675", "after 675"}));
}

TEST_F(Hooks, ATableHoldsEachMessageOnceAndRefusesTheThirtyThird) {
    ASSERT_TRUE(engine.sc_Subclass(&window, 0, Recorder()));
    engine.AddWindowMessage(&window, kMouseMove, kAfter);
    engine.AddWindowMessage(&window, kMouseMove, kAfter);  // kept once
    // Together with kMouseMove this gives 32 after-entries, the most a table holds without a
    // report.
    for (unsigned m = 1000; m < 1031; ++m) engine.AddWindowMessage(&window, m, kAfter);  // 32 in all
    EXPECT_TRUE(dialogs.messages().empty());

    // The before-table still has room for 2000, so only the full after-table reports, once.
    engine.AddWindowMessage(&window, 2000, kAfter | kBefore);  // the after-table is full
    // A message already in the table is reported too once the table is full, which makes the
    // second report.
    engine.AddWindowMessage(&window, kMouseMove, kAfter);      // full refuses even a held message
    ASSERT_EQ(dialogs.messages().size(), 2u);
    const MessageRequest& report = dialogs.messages()[0];
    EXPECT_EQ(report.text, QStringLiteral("Message table overflow. Either increase the value of "
                                          "Const MSG_ENTRIES or use ALL_MESSAGES instead of specific "
                                          "message values."));
    EXPECT_EQ(report.title, QStringLiteral("Error in Owner.zAddMsg"));
    EXPECT_EQ(report.icon, MessageIcon::Exclamation);

    // The before-table holds only 2000, so a move gives the window's handling and one after-call.
    Move(window, QPoint(5, 5));  // one call per message, the before-table took 2000 alone
    EXPECT_EQ(log, (QStringList{"own", "after 512"}));
}

TEST_F(Hooks, FailuresAreReportedAndTheOperationGivesUp) {
    QWidget other;
    struct Case {
        const char* name;
        std::function<void(Subclasser&)> act;
        QString text, title;
    };
    const Case cases[] = {
        {"no window", [](Subclasser& e) { EXPECT_FALSE(e.sc_Subclass(nullptr, 0, [](HookCall&) {})); },
         "Invalid window handle.", "Error in Owner.sc_Subclass"},
        {"no callback", [&](Subclasser& e) { EXPECT_FALSE(e.sc_Subclass(&window, 0, Callback())); },
         "Callback method not found.", "Error in Owner.sc_Subclass"},
        {"twice",
         [&](Subclasser& e) {
             EXPECT_TRUE(e.sc_Subclass(&window, 0, [](HookCall&) {}));
             EXPECT_FALSE(e.sc_Subclass(&window, 0, [](HookCall&) {}));
         },
         "Window handle is already subclassed.", "Error in Owner.sc_Subclass"},
        {"subscribe before starting", [&](Subclasser& e) { e.AddWindowMessage(&window, kMouseMove, kAfter); },
         "Subclassing hasn't been started.", "Error in Owner.zMap_hWnd"},
        {"subscribe another window",
         [&](Subclasser& e) {
             EXPECT_TRUE(e.sc_Subclass(&window, 0, [](HookCall&) {}));
             e.AddWindowMessage(&other, kMouseMove, kAfter);
         },
         "Window handle isn't subclassed.", "Error in Owner.zMap_hWnd"},
        {"end before starting", [&](Subclasser& e) { e.sc_UnSubclass(&window); },
         "Window handle isn't subclassed.", "Error in Owner.sc_UnSubclass"},
    };
    for (const Case& c : cases) {
        // A fresh recorder and Subclasser per case make the single report belong to that case
        // alone.
        RecordedDialogs reports;
        Subclasser fresh(QStringLiteral("Owner"));
        c.act(fresh);
        ASSERT_EQ(reports.messages().size(), 1u) << c.name;
        EXPECT_EQ(reports.messages()[0].text, c.text) << c.name;
        EXPECT_EQ(reports.messages()[0].title, c.title) << c.name;
    }
}

TEST_F(Hooks, EndingInsideACallLetsTheWindowFinishThenLetsGo) {
    ASSERT_TRUE(engine.sc_Subclass(&window, 0, [&](HookCall& call) {
        log.append(QStringLiteral("before %1").arg(call.message));
        // Ending from inside the before-call still lets the window finish this message, but skips
        // the after-call.
        engine.sc_UnSubclass(&window);
    }));
    engine.AddWindowMessage(&window, kMouseMove, kBefore | kAfter);
    Move(window, QPoint(3, 3));
    EXPECT_EQ(log, (QStringList{"before 512", "own"}));  // no after-call once ended
    EXPECT_FALSE(engine.IsSubclassed(&window));
    Move(window, QPoint(4, 4));
    EXPECT_EQ(log, (QStringList{"before 512", "own", "own"}));
    // Ending takes effect at once, but the hook itself goes only once events are processed; a
    // later move then adds just one more "own".
    QApplication::processEvents();  // the hook goes away
    Move(window, QPoint(4, 4));
    EXPECT_EQ(log.size(), 4);
}

TEST_F(Hooks, NoCallReachesAWindowThatIsGone) {
    auto doomed = std::make_unique<LoggingWindow>(&log);
    // The address is kept only to ask, after deletion, whether the engine still counts it.
    QWidget* address = doomed.get();
    ASSERT_TRUE(engine.sc_Subclass(doomed.get(), 0, Recorder()));
    engine.AddWindowMessage(doomed.get(), kMouseMove, kAfter);
    doomed.reset();
    QApplication::processEvents();
    EXPECT_FALSE(engine.IsSubclassed(address));
    engine.UnsubclassAll();  // nothing left to end, nothing reported
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(Hooks, AnOwnerGoneBeforeItsWindowIsNotCalledWhenTheWindowGoes) {
    auto outlived = std::make_unique<LoggingWindow>(&log);
    {
        Subclasser owner(QStringLiteral("Owner"));
        ASSERT_TRUE(owner.sc_Subclass(outlived.get(), 0, Recorder()));
        owner.AddWindowMessage(outlived.get(), kMouseMove, kAfter);
    }
    // With the owner gone, its subscription no longer produces calls, so only the window's own
    // handling is logged.
    Move(*outlived, QPoint(2, 2));
    outlived.reset();  // no event loop ran between: the released hook is still waiting to go
    EXPECT_EQ(log, QStringList{"own"});
}

TEST_F(Hooks, EndingAllLetsEveryWindowGo) {
    LoggingWindow second(&log);
    ASSERT_TRUE(engine.sc_Subclass(&window, 0, Recorder()));
    ASSERT_TRUE(engine.sc_Subclass(&second, 0, Recorder()));
    engine.AddWindowMessage(&window, kMouseMove, kAfter);
    engine.AddWindowMessage(&second, kMouseMove, kAfter);
    // Both windows are let go at once, so each later move reaches only its window, and a new
    // subscription finds no subclassing started.
    engine.UnsubclassAll();
    Move(window, QPoint(2, 2));
    Move(second, QPoint(2, 2));
    EXPECT_EQ(log, (QStringList{"own", "own"}));
    // Subscribing afterwards finds no subclassing started.
    engine.AddWindowMessage(&window, kMouseMove, kAfter);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Subclassing hasn't been started."));
}

}  // namespace
}  // namespace platform::hooks
