#pragma once
// The program's clock. Everything that asks for "now" or "today" asks here, so that tests can set
// the time; and so does everything that waits for time to pass by itself (a read made again a
// moment later), so that tests move the time on instead of waiting for it.

#include <QDate>
#include <QDateTime>
#include <QTimer>
#include <functional>
#include <optional>

namespace platform {

QDateTime Now();   // local date and time, to the second
QDate Today();

// Fixes the clock at a moment (tests); std::nullopt gives the real clock back.
void SetFixedNow(std::optional<QDateTime> moment);

// Time as it passes, in milliseconds from some start; never set back.
qint64 SteadyMs();

// Calls its action once, a set time after Start, on the program's clock: on the real clock it
// runs on a QTimer; while a test holds the clock (HoldClock) it is called only when the test
// moves the clock past its time (MoveClock).
class ClockTimer {
public:
    explicit ClockTimer(std::function<void()> action);
    ~ClockTimer();
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

    // The action is called `ms` from now; a timer already started starts anew.
    void Start(int ms);
    void Stop();
    bool IsActive() const;

private:
    friend void HoldClock(bool held);
    friend void MoveClock(qint64 ms);
    void fire();

    std::function<void()> action_;
    QTimer timer_;                  // on the real clock
    std::optional<qint64> dueAt_;  // on a held clock, by SteadyMs
};

// Tests: while held, SteadyMs() stands still and ClockTimers wait, both until MoveClock; false
// gives the real clock back, each timer keeping the time it had left.
void HoldClock(bool held);
// Tests: moves the held clock on by `ms`, calling, in the order they fall due, the actions of
// the ClockTimers due by then (one started by such an action too).
void MoveClock(qint64 ms);

}  // namespace platform
