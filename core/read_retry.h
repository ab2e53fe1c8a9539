#pragma once
// Reading again by itself: the one way a read the program makes on its own, having found the
// file held by another program, is made again with no call from outside.
//
// How to use: keep one beside the read, made with the read to make again,
//     core::ReadRetry rightsRetry_{[this] { readRights(); }};
// and call rightsRetry_.Start() each time the read finds the file held: the read is made once
// more kOwnReadRetryMs later (a read that finds the file held again starts it again). Start()
// while started keeps the time already set. Stop() when the read has been made, or is not wanted
// any more. The read waits as every own read does:
//     const auto outcome = core::ReadOwn(connection, [&] { return ...read...; });
// (or, for a read that tells no ReadOutcome, a db::ShortBusyWait for core::OwnReads().WaitMs()
// around it and core::OwnReads().FoundHeld() when it found the file held).
// The time is the program's clock (platform::ClockTimer): a test holds it and moves it on
// (platform::HoldClock, platform::MoveClock) rather than waiting real seconds. The program's
// connection, when an opening that met a held file left it closed, is opened again first
// (core::OpenConnectionIfClosed).

#include <functional>
#include <utility>

#include "core/connection.h"
#include "core/read_outcome.h"
#include "platform/clock/clock.h"

namespace core {

class ReadRetry {
public:
    explicit ReadRetry(std::function<void()> read)
        : timer_([read = std::move(read)] {
              // A read of a connection that could not be opened is read again on one that is.
              OpenConnectionIfClosed();
              read();
          }) {}

    void Start() {
        if (!timer_.IsActive()) timer_.Start(kOwnReadRetryMs);
    }
    void Stop() { timer_.Stop(); }
    bool Started() const { return timer_.IsActive(); }

private:
    platform::ClockTimer timer_;
};

}  // namespace core
