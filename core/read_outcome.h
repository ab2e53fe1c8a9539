#pragma once
// What a read found, told three ways: the value, nothing there, or nothing known because the read
// failed. A read that failed (another program holding the file, a damaged page) is never taken for
// a missing row: a missing row may be filled in afresh or may grant a right, a failed read may do
// neither, and it carries the database's cause so that the user can be told.

#include <QString>
#include <optional>
#include <utility>

#include "core/connection.h"
#include "platform/clock/clock.h"
#include "platform/db/connection.h"

namespace core {

// The one rule for a read the program makes on its own (start-up, a list's fill and rights, a
// window of rows, the title, a picker, a look-up), as opposed to a save or a delete the user
// pressed: it waits at most kOwnReadWaitMs for a file another program holds (db::ShortBusyWait
// for OwnReads().WaitMs()), says why it could not read, and is made again by itself every
// kOwnReadRetryMs until it can (core::ReadRetry).
inline constexpr int kOwnReadWaitMs = 100;
inline constexpr int kOwnReadRetryMs = 1000;
// How long after a read that waited its moment and still found the file held the own reads do
// not wait at all: they would find it held too.
inline constexpr int kOwnReadQuietMs = kOwnReadRetryMs / 2;

// Own reads that come one after another while another program holds the file (the rights and the
// fill of a list's opening, the windows of a pass over a list, a burst of scrolling, the look-ups
// of one keystroke): once one of them has waited its moment and found the file held, those in
// the next kOwnReadQuietMs do not wait again; each is made again by itself, and the first read
// after that stretch (a retry, kOwnReadRetryMs on) waits its moment again. So the program stands
// still one moment in all, however many reads find the file held. The time is the program's
// steady clock (platform::SteadyMs), which tests hold and move.
class OwnReadMoment {
public:
    // How long the next own read may wait for a file another program holds.
    int WaitMs() const {
        if (writingApart_ > 0) return 0;
        return quietFrom_ && platform::SteadyMs() - *quietFrom_ < kOwnReadQuietMs ? 0 : kOwnReadWaitMs;
    }
    // While it lives, the program itself writes the file apart from the window's thread (a bill
    // run on a connection of its own, which holds the file until it ends): the own reads the
    // window makes meanwhile (a retry, rows a view asks for) would wait their moment for that
    // write every time and find it still there. They do not wait at all, and are made again by
    // themselves as any read that found the file held.
    class WritingApart {
    public:
        WritingApart();
        ~WritingApart();
        WritingApart(const WritingApart&) = delete;
        WritingApart& operator=(const WritingApart&) = delete;
    };
    // The read just made found the file held. When it was given its moment, the quiet stretch
    // starts now.
    void FoundHeld() {
        if (WaitMs() == 0) return;
        quietFrom_ = platform::SteadyMs();
        ++momentsWaited_;
    }
    // How many reads waited their moment and still found the file held (tests, the benchmark).
    int MomentsWaited() const { return momentsWaited_; }

private:
    std::optional<qint64> quietFrom_;
    int momentsWaited_ = 0;
    int writingApart_ = 0;
};

// The moment every own read of the program shares: the program has one database file.
OwnReadMoment& OwnReads();

inline OwnReadMoment::WritingApart::WritingApart() { ++OwnReads().writingApart_; }
inline OwnReadMoment::WritingApart::~WritingApart() { --OwnReads().writingApart_; }

// Why a read failed: SQLite's extended result code and the database's own words.
struct ReadFailure {
    int code = 0;
    QString words;

    static ReadFailure Of(const db::Query& query) { return {query.ErrorCode(), query.Error()}; }
    static ReadFailure Of(const db::Connection& connection) {
        return {connection.ErrorCode(), connection.LastError()};
    }
    // Another program holds the file: the same read is likely to succeed a moment later.
    bool Busy() const { return db::IsBusyError(code); }
    // The statement names a table or a column the file does not have: a file made without them,
    // which the design reads as holding nothing there. A busy or damaged file is never this.
    bool NoSuchTableOrColumn() const;
    // The cause in the user's words, the database's own after them (core::DatabaseFailureReason).
    QString Reason() const;
};

template <typename T>
class ReadOutcome {
public:
    static ReadOutcome Of(T value) {
        ReadOutcome read;
        read.value_ = std::move(value);
        return read;
    }
    static ReadOutcome Nothing() { return {}; }
    static ReadOutcome Failure(ReadFailure failure) {
        ReadOutcome read;
        read.failure_ = std::move(failure);
        return read;
    }

    bool Found() const { return value_.has_value(); }
    bool Missing() const { return !value_ && !failure_; }
    bool Failed() const { return failure_.has_value(); }
    // Only when Failed().
    const ReadFailure& Failure() const { return *failure_; }

    // The value; only when Found().
    const T& Value() const { return *value_; }
    const T* operator->() const { return &*value_; }
    const T& operator*() const { return *value_; }

private:
    std::optional<T> value_;
    std::optional<ReadFailure> failure_;
};

// Made before an own read of `connection`, and kept while it reads: the connection is first
// the file now at the database's path (core::FollowFileAtPath), then it waits at most the moment
// the own reads share for a file another program holds.
class OwnReadWait {
public:
    explicit OwnReadWait(const db::Connection& connection) {
        // In this order: an opening of the file put back may find it held, and the read right
        // after it then waits no more.
        FollowFileAtPath(connection);
        moment_.emplace(connection, OwnReads().WaitMs());
    }
    OwnReadWait(const OwnReadWait&) = delete;
    OwnReadWait& operator=(const OwnReadWait&) = delete;

private:
    std::optional<db::ShortBusyWait> moment_;
};

// An own read of `connection` (`read` returns a ReadOutcome): it reads the file now at the path,
// waits the moment the own reads share, and a file it finds held is noted there, so that the own
// reads right after it do not wait again. Making it again later is the caller's (core::ReadRetry).
template <typename Read>
auto ReadOwn(const db::Connection& connection, Read read) {
    const OwnReadWait moment(connection);
    auto outcome = read();
    if (outcome.Failed() && outcome.Failure().Busy()) OwnReads().FoundHeld();
    return outcome;
}

}  // namespace core
