#pragma once
// A connection of its own to the file another connection has open, for work run apart from the
// window's thread (an export's read, a search, a bill run): a connection here is used by one
// thread at a time, handed over only as a thread starts or once it is joined.
//
// How to use: take the opening on the thread of the program's connection,
//     const core::ApartOpening opening(core::Conn);
// then, on the other thread,
//     db::Connection own;
//     if (opening.Open(own)) ...read or write through own...
// The connection is closed when `own` goes.

#include <QString>

#include "core/read_outcome.h"
#include "platform/db/connection.h"

namespace core {

class ApartOpening {
public:
    // Waits for a file another program holds as long as the connection it was taken from does.
    static constexpr int kAsTheConnection = -1;

    // Taken on the thread of `connection`: its file, and how long it waits for a held file.
    explicit ApartOpening(const db::Connection& connection);
    // The file at `path`, waited for as long as a read the user pressed waits (the busy timeout);
    // nothing of it is opened or read until Open.
    explicit ApartOpening(QString path) : file_(std::move(path)) {}

    // Whether there is a file to open: false when `connection` is not open (Failure() says why).
    bool Possible() const { return !file_.isEmpty(); }
    // The file an opening opens.
    const QString& File() const { return file_; }
    const ReadFailure& Failure() const { return failure_; }

    // Opens `own` on the file, on the thread that will use it, waiting at most `waitMs` for a
    // file another program holds, the opening and every statement after it (kAsTheConnection: as
    // long as the connection it was taken from). False when it cannot be opened: `own` says why.
    bool Open(db::Connection& own, int waitMs = kAsTheConnection) const;

private:
    ReadFailure failure_;  // why `connection` was not open
    QString file_;
    int waitMs_ = -1;      // the busy timeout of `connection`; below 0 when it could not be read
};

}  // namespace core
