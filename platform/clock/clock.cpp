#include "platform/clock/clock.h"

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

namespace platform {
namespace {
std::optional<QDateTime>& fixed() {
    static std::optional<QDateTime> moment;
    return moment;
}

struct Steady {
    QElapsedTimer real;
    qint64 offset = 0;                // added to the real time, so that a release never sets it back
    std::optional<qint64> held;       // the time while a test holds the clock
    std::vector<ClockTimer*> timers;  // every timer that exists
    Steady() { real.start(); }
};
Steady& steady() {
    static Steady clock;
    return clock;
}
}  // namespace

QDateTime Now() {
    if (fixed()) return *fixed();
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

QDate Today() { return Now().date(); }

void SetFixedNow(std::optional<QDateTime> moment) { fixed() = std::move(moment); }

qint64 SteadyMs() {
    const Steady& clock = steady();
    return clock.held ? *clock.held : clock.real.elapsed() + clock.offset;
}

ClockTimer::ClockTimer(std::function<void()> action) : action_(std::move(action)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
    steady().timers.push_back(this);
}

ClockTimer::~ClockTimer() {
    auto& timers = steady().timers;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void ClockTimer::Start(int ms) {
    if (steady().held) {
        dueAt_ = SteadyMs() + std::max(ms, 0);
    } else {
        timer_.start(std::max(ms, 0));
    }
}

void ClockTimer::Stop() {
    timer_.stop();
    dueAt_.reset();
}

bool ClockTimer::IsActive() const { return dueAt_.has_value() || timer_.isActive(); }

void ClockTimer::fire() {
    Stop();
    // The action may start this timer again, or destroy its owner: nothing is touched after it.
    const std::function<void()> action = action_;
    action();
}

void HoldClock(bool held) {
    Steady& clock = steady();
    if (held == clock.held.has_value()) return;
    const qint64 now = SteadyMs();
    if (held) {
        clock.held = now;
        for (ClockTimer* timer : clock.timers) {
            if (!timer->timer_.isActive()) continue;
            timer->dueAt_ = now + std::max(timer->timer_.remainingTime(), 0);
            timer->timer_.stop();
        }
        return;
    }
    clock.held.reset();
    clock.offset = std::max<qint64>(0, now - clock.real.elapsed());
    for (ClockTimer* timer : clock.timers) {
        if (!timer->dueAt_) continue;
        timer->timer_.start(int(std::max<qint64>(*timer->dueAt_ - now, 0)));
        timer->dueAt_.reset();
    }
}

void MoveClock(qint64 ms) {
    Steady& clock = steady();
    if (!clock.held) return;
    const qint64 until = *clock.held + std::max<qint64>(ms, 0);
    for (;;) {
        // The timer due first, looked for anew after each action: an action may start, stop or
        // destroy timers.
        ClockTimer* next = nullptr;
        for (ClockTimer* timer : clock.timers)
            if (timer->dueAt_ && *timer->dueAt_ <= until && (!next || *timer->dueAt_ < *next->dueAt_))
                next = timer;
        if (!next) break;
        clock.held = std::max(*clock.held, *next->dueAt_);
        next->fire();
    }
    clock.held = until;
}

}  // namespace platform
