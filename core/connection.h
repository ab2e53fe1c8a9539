#pragma once
// Opening the shared connection and remembering where the database file lives.

#include <QObject>
#include <QString>
#include <optional>

#include "core/globals.h"
#include "platform/db/connection.h"

namespace core {

struct ReadFailure;

// How a reader that reads again later (a list's fill and its windows of rows, a picker) reaches
// its connection. Made from Conn itself, it is Conn at each read, whatever connection has been
// put in Conn's place since (a test's, a tool's); an opening never puts another there, it opens
// Conn anew in place (OpenConnection). Made from any other connection (a tool's, a test's of a
// reader alone), it is that connection.
class ConnectionAccess {
public:
    ConnectionAccess() = default;  // the program's connection
    // Implicit on purpose: a reader handed Conn can only ever read through Conn as it is now.
    ConnectionAccess(const db::Connection& connection) {  // NOLINT(google-explicit-constructor)
        if (&connection != &Conn) own_ = connection;
    }
    const db::Connection& operator*() const { return own_ ? *own_ : Conn; }
    const db::Connection* operator->() const { return &**this; }

private:
    std::optional<db::Connection> own_;  // none: the program's connection
};

inline constexpr auto kDatabaseIniName = "database.ini";

// The connection string of one attempt for a database path: driver part A (newer driver) or B.
enum class DriverPart { A, B };
QString BuildConnectionString(const QString& databasePath, DriverPart part);

// The password of the first attempt: "melon kutari" for a path ending in mdb (any letter case,
// blanks around the path ignored), the other fixed password otherwise.
QString FirstAttemptPassword(const QString& databasePath);

// Opens Conn anew on DatabasePath, trying the three attempts in order. Conn is opened in place:
// every copy of it, whoever holds one, reads the file opened from its next statement on.
// Returns false when all three fail; ConnectionString then holds the last attempt's string, and
// `why`, when given, the last attempt's failure. An attempt that finds the file held by another
// program ends the tries: another password cannot help.
// A failed opening leaves Conn closed, telling that failure (core::ReadFailure::Of(Conn)), with
// one exception: when the file was only held by another program and Conn was open on that very
// file, Conn is kept as it was (ConnectionString with it). A connection that could not be opened
// is never taken for a file without users or rights; the kept one reads the file as it is, and
// its reads meet the hold themselves and say so.
// `wait`: how long an opening waits for a file another program holds, the busy timeout or only a
// moment (kOwnReadWaitMs) for an opening the program makes on its own and tries again by itself.
enum class OpeningWait { BusyTimeout, Moment };
bool OpenConnection(OpeningWait wait = OpeningWait::BusyTimeout, ReadFailure* why = nullptr);

// Whether Conn is open on DatabasePath and the file at that path is still the one open.
bool ConnectionOpenOnDatabase();

// What the windows run on load, and what a read made again by itself runs first: Conn as it is
// while ConnectionOpenOnDatabase(), else OpenConnection. Every window shares the one connection;
// a list holds no read open on it while it waits for the user (each window of rows it reads is
// one short statement, finished before the read returns), so a write through it or through a
// second connection on the same file waits for one such read at most.
bool OpenConnectionUnlessOpen(OpeningWait wait = OpeningWait::BusyTimeout, ReadFailure* why = nullptr);

// The one check made before every read the program makes on its own (core::OwnReadWait,
// core::ReadOwn, a list's fill and windows of rows): when `connection` is the program's and the
// file it has open is no longer the file at the database's path (a backup put back by hand), Conn
// is opened anew in place on the file now there, waiting only a moment for it; held by another
// program, it is left closed, saying so, and the read says it waits. When nothing changed it
// costs one stat of the path and reads nothing. Any other connection is left as it is.
void FollowFileAtPath(const db::Connection& connection);

// Tells, once the program is idle, that Conn reads another file than before (opened anew on a
// backup put back, or on another file chosen): what a window shows from the file is read again.
class DatabaseFileNews : public QObject {
    Q_OBJECT

signals:
    void FileChanged();
};
DatabaseFileNews& DatabaseFile();

// What a read made again by itself runs first (core::ReadRetry): Conn opened anew, waiting only a
// moment, when an opening left it closed (one that met a held file, above); nothing while it is
// open or while no database is named.
void OpenConnectionIfClosed();

// database.ini in the program's folder. A save is whole or changes nothing: false, with the cause
// in the user's words in `why`, when the file could not be written whole (the old one is kept).
void LoadDatabaseLocation();
bool SaveDatabaseLocation(QString* why = nullptr);

// The line SaveDatabaseLocation writes for a path: the path as it is, or in double quotes with
// each quote in it doubled when it holds a comma, a quote or a line end, so that it reads back
// whole.
QString IniLineFor(const QString& path);

}  // namespace core
