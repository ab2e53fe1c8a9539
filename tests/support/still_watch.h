#pragma once
// The longest time the event loop stood still while the watch lived: a timer ticks every 10 ms,
// and the widest gap between two ticks (or from the last tick to now) is kept. A held file must
// never stop the program for anywhere near the busy wait; this is how the tests and the held-file
// benchmark see it.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace testing_support {

class StillWatch {
public:
    StillWatch() {
        sinceTick_.start();
        ticks_.setInterval(10);
        QObject::connect(&ticks_, &QTimer::timeout, [this] { tick(); });
        ticks_.start();
    }
    StillWatch(const StillWatch&) = delete;
    StillWatch& operator=(const StillWatch&) = delete;

    // Counts what a call made from outside the loop took, as the loop stands still meanwhile.
    void During(const std::function<void()>& call) {
        tick();
        call();
        tick();
    }
    qint64 LongestMs() {
        tick();
        return longest_;
    }

private:
    void tick() { longest_ = std::max(longest_, sinceTick_.restart()); }

    QTimer ticks_;
    QElapsedTimer sinceTick_;
    qint64 longest_ = 0;
};

}  // namespace testing_support
