#pragma once
// The program's clock held for a test: what the program does again by itself (a read of a held
// file made again, core::ReadRetry) waits until the test moves the clock on, so that no test
// sleeps real seconds for it and none depends on how fast the machine is. The own reads' moment
// (core::OwnReads) is measured on the same clock; the hold starts past any quiet stretch a test
// before left, so the first own read is given its moment.

#include <QCoreApplication>

#include "core/read_outcome.h"
#include "platform/clock/clock.h"

namespace testing_support {

class HeldClock {
public:
    HeldClock() {
        platform::HoldClock(true);
        platform::MoveClock(core::kOwnReadQuietMs);
    }
    ~HeldClock() { platform::HoldClock(false); }
    HeldClock(const HeldClock&) = delete;
    HeldClock& operator=(const HeldClock&) = delete;

    // Moves the clock on by `ms`, making every read due by then, and lets the program handle
    // what those reads told.
    void Move(qint64 ms) {
        platform::MoveClock(ms);
        QCoreApplication::processEvents();
    }
    // The retries started so far are made: one retry interval on.
    void Retry() { Move(core::kOwnReadRetryMs); }
    // How many own reads waited their moment and found the file held, so far.
    static int MomentsWaited() { return core::OwnReads().MomentsWaited(); }
};

}  // namespace testing_support
