#pragma once
// SQLite's waits for a file another program holds, counted instead of slept. While a
// RecordedSleeps lives, every SQLite file opened after it was made goes through a file system
// layer that passes everything to the real one except the sleeps of the busy wait: each is added
// up and returns at once. SQLite's busy wait adds up the sleeps it asked for, not the time that
// passed, so a connection gives up exactly as it would have, without the wait; and how long a
// read would have stood still is a figure a loaded machine cannot change. One at a time; a
// connection opened under it that outlives it sleeps as usual again.

#include <QtGlobal>

namespace testing_support {

class RecordedSleeps {
public:
    RecordedSleeps();
    ~RecordedSleeps();
    RecordedSleeps(const RecordedSleeps&) = delete;
    RecordedSleeps& operator=(const RecordedSleeps&) = delete;

    // The sleeps asked for since it was made (or since the last Forget), in milliseconds.
    double SleptMs() const;
    void Forget();
};

}  // namespace testing_support
