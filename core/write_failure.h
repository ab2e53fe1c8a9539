#pragma once
// Why a write of a record changed nothing, and what the windows say about it. A key already
// taken is the one failure a clerk can mend by typing another code; every other one (a file that
// is read-only, held by another program, full, damaged, replaced) is named, in the user's words
// where there are some and the database's own, so that no one hunts a duplicate that does not
// exist.

#include <QString>

#include "platform/files/whole_file.h"

namespace db {
class Connection;
}

namespace core {

struct WriteFailure {
    enum class Cause {
        KeyTaken,     // another row holds the key
        RecordGone,   // the row to change or delete is no longer there
        NotADate,     // a date column was given something that is no date
        Database,     // anything else the database refused
    };
    Cause cause = Cause::Database;
    QString reason;  // the database's words, or what was wrong, to be shown to the user

    // The failure of the statement the connection ran last.
    static WriteFailure Of(const db::Connection& connection);
};

// The message of a save that failed.
QString SaveFailedMessage(const WriteFailure& failure);
// The message of a delete that failed.
QString DeleteFailedMessage(const WriteFailure& failure);

// A failure of the database itself (a SQLite result code and the database's own words) told in
// the user's words, the database's kept after them for whoever mends it: "disk penuh ... (database
// or disk is full)". A failure without words of the user's gets the database's alone.
QString DatabaseFailureReason(int errorCode, const QString& databaseWords);

// A cause said in the user's words with the system's own after them in brackets; either alone
// when the other is empty.
QString CauseWithOwnWords(const QString& said, const QString& ownWords);

// A full disk in the user's words, whether the database or a file the program writes met it.
inline constexpr auto kDiskFullCause = platform::files::kDiskFullWords;

}  // namespace core
