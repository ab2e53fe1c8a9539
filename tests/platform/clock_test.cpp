// The program's clock held by a test: timers wait until it is moved, then fire in the order they
// fall due, those started by a timer's action too; given back, each keeps the time it had left.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/clock/clock.h"

namespace {

TEST(HeldClock, TimersFireWhenTheClockIsMovedPastThemInTheOrderTheyFallDue) {
    platform::HoldClock(true);
    QStringList fired;
    platform::ClockTimer late([&] { fired << QStringLiteral("late"); });
    platform::ClockTimer stopped([&] { fired << QStringLiteral("stopped"); });
    std::unique_ptr<platform::ClockTimer> gone;
    platform::ClockTimer again([&] {
        fired << QStringLiteral("again");
        if (fired.count(QStringLiteral("again")) < 3) again.Start(300);  // starts itself anew
    });
    platform::ClockTimer ending([&] {
        fired << QStringLiteral("ending");
        gone.reset();  // destroys a timer due later in the same move
    });
    gone = std::make_unique<platform::ClockTimer>([&] { fired << QStringLiteral("gone"); });
    const qint64 start = platform::SteadyMs();
    late.Start(1000);
    stopped.Start(100);
    again.Start(200);
    ending.Start(400);
    gone->Start(600);
    stopped.Stop();
    EXPECT_TRUE(late.IsActive());
    EXPECT_FALSE(stopped.IsActive());

    platform::MoveClock(199);
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_EQ(platform::SteadyMs(), start + 199) << "held: moved only by the test";
    platform::MoveClock(1);
    EXPECT_EQ(fired, QStringList({"again"}));
    platform::MoveClock(2000);
    EXPECT_EQ(fired, QStringList({"again", "ending", "again", "again", "late"}));
    EXPECT_FALSE(late.IsActive());
    EXPECT_FALSE(again.IsActive());
    EXPECT_EQ(platform::SteadyMs(), start + 2200);
    platform::HoldClock(false);
}

TEST(HeldClock, GivenBackTheClockGoesOnFromWhereItStoodAndTimersKeepTheTimeLeft) {
    platform::HoldClock(true);
    bool fired = false;
    platform::ClockTimer timer([&] { fired = true; });
    timer.Start(60000);
    platform::MoveClock(59990);
    const qint64 held = platform::SteadyMs();
    platform::HoldClock(false);
    EXPECT_GE(platform::SteadyMs(), held) << "never set back";
    EXPECT_TRUE(timer.IsActive());
    QElapsedTimer waited;
    waited.start();
    while (!fired && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(fired) << "10 ms were left";
    platform::MoveClock(1000);  // the clock is not held: nothing moves
    EXPECT_GE(platform::SteadyMs(), held);
}

}  // namespace
