#pragma once
// The one layer through which the program touches its database: a SQLite file named by the DBQ=
// item of a connection string. Values always travel as bound parameters, never inside SQL text.
//
// A Connection is a cheap shared handle: copies refer to the same open file, and a Query keeps the
// file open for as long as it lives, even when the connection it came from has been replaced.
// A connection opened anew in place (ReplaceWith) is opened anew for every copy of it at once.
//
// The program has one thread, and so has this layer: a file is opened without SQLite's
// per-connection mutex, and a Connection, its Queries and its statement cache are used from the
// thread that opened them only.
//
// Prepared statements are kept for reuse: Prepare, Execute and Scalar take an idle statement of
// the same SQL text from the file's small cache when there is one, and a finished Query gives its
// statement back (reset, its values cleared). Two Queries of the same text alive at once each get
// a statement of their own. The cached statements are finalized when the file closes.

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// An open SQLite file with its cache of prepared statements; closed when the last holder lets go.
class Handle {
public:
    explicit Handle(sqlite3* raw);
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    sqlite3* raw() const { return raw_; }

private:
    friend class Connection;
    friend class Query;
    struct StatementCache;
    sqlite3* raw_;
    std::unique_ptr<StatementCache> cache_;
};

// What one opening attempt asks for. The password is not used by SQLite; it is kept so that the
// choice made for each attempt can be seen.
struct OpenRequest {
    QString connectionString;
    QString user;
    QString password;
    // How long the opening waits at most for a file another program holds, while it reads the
    // schema; below 0, the busy timeout. The connection opened waits the busy timeout after it.
    int mostWaitMs = -1;
};

// Opens the file a request names, or returns null and sets *error.
using Opener = std::function<std::shared_ptr<Handle>(const OpenRequest&, QString* error)>;

// The file path of a connection string: what follows "DBQ=" up to the driver part.
QString FileFromConnectionString(const QString& connectionString);
// Opens an existing SQLite database file read-write. A missing file is not created; a file that
// is not a database fails. It waits at most `mostWaitMs` for a file another program holds (see
// OpenRequest).
std::shared_ptr<Handle> OpenExistingFile(const QString& path, QString* error, int mostWaitMs = -1);
// Creates a new, empty database file (tools and tests only); fails when the file exists.
std::shared_ptr<Handle> CreateNewFile(const QString& path, QString* error);

// The default opener: OpenExistingFile on the DBQ= file.
std::shared_ptr<Handle> DefaultOpener(const OpenRequest& request, QString* error);
// Puts an opener in place of the default (tests); returns the one it replaces. Null restores it.
Opener SetOpener(Opener opener);

class Query;

// A column as its table declares it.
struct ColumnInfo {
    QString name;
    QString type;          // the declared type, as written
    QString collation;     // BINARY unless declared otherwise
    QString defaultValue;  // the DEFAULT expression as written; empty when none
    bool notNull = false;
    int keyPosition = 0;   // 1.. within the primary key; 0 when not part of it
    bool generated = false;
};

// Which file is open, as the file system knows it.
struct FileId {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileId&) const = default;
};

class Connection {
public:
    Connection();  // not open

    // Opens with the current opener. False on failure; LastError() tells why, and ErrorCode()
    // gives SQLite's code when the file itself answered (a held file is busy: IsBusyError),
    // else SQLITE_CANTOPEN. It waits at most `mostWaitMs` for a file another program holds
    // (OpenRequest). Every statement on a connection left unopened fails with that same failure
    // (one never opened: SQLITE_CANTOPEN).
    bool Open(const QString& connectionString, const QString& user, const QString& password,
              int mostWaitMs = -1);
    // Wraps a handle that is already open (tools, tests).
    static Connection FromHandle(std::shared_ptr<Handle> handle);

    bool IsOpen() const;
    QString LastError() const;
    // SQLite's extended result code of the failure LastError() tells of; 0 before any.
    int ErrorCode() const;
    QString FilePath() const;
    // Whether the file at the path is no longer the one open: renamed, deleted, or replaced by
    // another file (a backup put back), the path's link pointed elsewhere included. One stat of
    // the path, its device and inode against those of the file as it was opened; nothing is
    // read. A connection that is not open, or on no file the layer can check (a database in
    // memory), has nothing replaced.
    bool FileReplaced() const;
    // The file open, as it was at the path when opened; none when not open or not known.
    std::optional<FileId> OpenFile() const;
    // Whether `other` is this connection or a copy of it (they are opened anew together).
    bool SameConnectionAs(const Connection& other) const { return state_ == other.state_; }
    // Makes this connection, and every copy of it, what `opened` is now: the file it has open, or
    // its failure. What reads through a copy reads `opened`'s file from its next statement on;
    // a Query already made keeps the file it was made on. `opened` is left as it is.
    void ReplaceWith(const Connection& opened);
    // Whether a transaction is open on the file. SQLite ends one by itself on some failures (a
    // full disk, an I/O error), so a caller that goes on after a failure asks here first.
    bool InTransaction() const;

    // Runs one statement that returns no rows. False on failure.
    bool Execute(const QString& sql, const QVariantList& params = {});
    // Prepares a statement; check Query::IsValid() or just let Next()/Exec() fail.
    Query Prepare(const QString& sql, const QVariantList& params = {}) const;
    // The first column of the first row, or a null QVariant.
    QVariant Scalar(const QString& sql, const QVariantList& params = {}) const;

    bool TableExists(const QString& table) const;
    QStringList ColumnsOf(const QString& table) const;  // in the table's order
    std::vector<ColumnInfo> ColumnDetails(const QString& table) const;  // in the table's order
    qint64 LastInsertRowId() const;
    int ChangedRows() const;

    std::shared_ptr<Handle> handle() const;

    // Stops the statement running on this connection, from any thread, as soon as SQLite next
    // looks (the statement then fails as interrupted); a connection running nothing is left as it
    // is. The caller keeps the connection from being closed meanwhile.
    void Interrupt() const;

private:
    struct State;
    // Notes which file is open, for FileReplaced.
    void learnOpenFile();
    std::shared_ptr<State> state_;
    friend class Query;
    friend class Transaction;
};

// A prepared statement with its bound values and its current row.
//
// A failed write leaves the file as it was before it began. When SQLite ends a transaction by
// itself on a failure (a full disk, an I/O error) it may leave the file half written with its
// rollback journal beside it, to be put back only by whichever connection reads the file next;
// a copy of the file taken meanwhile holds half the write. So the failed statement reads the file
// once more at once, which puts it back, before its failure is told. When that read fails too,
// the failure's words say the file is not yet back as it was.
class Query {
public:
    Query() = default;
    Query(Query&&) noexcept;
    Query& operator=(Query&&) noexcept;
    ~Query();

    bool IsValid() const { return stmt_ != nullptr; }
    QString Error() const { return error_; }
    // SQLite's extended result code of the failure Error() tells of; 0 when there is none.
    int ErrorCode() const { return errorCode_; }

    // Binds values 1..n (QString, numbers, bool, QDate, QDateTime, null QVariant).
    bool Bind(const QVariantList& params);
    // Steps to the next row; false at the end or on failure (Error() then says why).
    bool Next();
    // Runs a statement that returns no rows; false on failure.
    bool Exec();
    // Resets the statement and binds new values, for running it again.
    bool Rebind(const QVariantList& params);

    int ColumnCount() const;
    QString ColumnName(int index) const;
    // The index of a column by its name, letter case ignored; -1 when absent; of two columns of
    // one name, the first. The names are read once per statement, and the search starts after the
    // column found last, so reading the columns of each row in one order finds each at once.
    int ColumnIndex(const QString& name) const;
    int ColumnIndex(const char* name) const;  // UTF-8; no temporary QString is made
    bool HasColumn(const QString& name) const { return ColumnIndex(name) >= 0; }
    bool HasColumn(const char* name) const { return ColumnIndex(name) >= 0; }

    // Reading a cell. By index is the fastest road through many rows: resolve the indexes once
    // with ColumnIndex before the loop, then read by index; by name costs a name search per cell
    // (a short one, see ColumnIndex). A name given as a string literal goes to the const char*
    // overloads and makes no temporary QString.
    QVariant Value(int index) const;
    QVariant Value(const QString& name) const;  // null when the column is absent
    QVariant Value(const char* name) const;
    QString Text(int index) const;               // empty for null
    // The cell's text as SQLite hands it (UTF-8, a number in its decimal form), without a
    // QString made of it; valid until the next step. Empty for null.
    QByteArrayView Utf8(int index) const;
    qint64 Integer(int index) const;             // a whole number as SQLite converts it; 0 for null
    QString Text(const QString& name) const;
    QString Text(const char* name) const;

private:
    friend class Connection;
    void release();
    int step();
    // Takes the failure's text and code from the file, and settles the file when the failure
    // ended a write (see above). `wasInTransaction`: a transaction was open before the step.
    void fail(bool wasInTransaction);
    // Refuses, as a full disk, a write to a file already larger than the process may write
    // (see fileBeyondSizeLimit in the .cpp); false when the statement may go on.
    bool refusedPastSizeLimit();
    void readNames() const;
    // Whether the names read for an earlier run are still this run's (see Next).
    bool sameNamesAsRead() const;
    void readKinds() const;

    std::shared_ptr<Handle> handle_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;       // the text the statement is cached under
    QString error_;
    int errorCode_ = 0;
    int columns_ = 0;   // column count of the current run's rows
    bool fresh_ = true;  // no row stepped since the statement was (re)started
    mutable QStringList names_;            // empty until a name is looked up
    mutable std::vector<QByteArray> utf8Names_;
    mutable std::vector<int> firstOf_;     // the first column of the same name, letter case ignored
    mutable int hint_ = 0;  // where the next name search starts
    mutable std::vector<unsigned char> textOnly_;  // per column: holds only text, blobs or nulls
    mutable bool kindsKnown_ = false;
    bool changesSchema_ = false;  // may change the schema or undo a change
    quint64 generation_ = 0;      // the cache's schema generation when last prepared or stepped
};

// What a failure's extended result code (ErrorCode()) says. A constraint refuses the values of
// one statement and leaves the transaction as it was; any other failure is the database's own.
bool IsConstraintError(int code);
bool IsKeyTakenError(int code);      // a UNIQUE or PRIMARY KEY constraint: the key is taken
bool IsMissingValueError(int code);  // a NOT NULL constraint
bool IsDiskFullError(int code);      // no room left for the file (or its page limit reached)
bool IsBusyError(int code);          // another connection held the file past the busy timeout
bool IsReadOnlyError(int code);      // the file cannot be written
bool IsFileReplacedError(int code);  // the file open was moved or replaced at its path since
bool IsBrokenFileError(int code);    // the file cannot be read or written, or is no database

// All or nothing: rolled back unless Commit() was called.
//
// What a transaction takes of the file as it begins:
// - Writes (the default) takes the right to write and lets other programs go on reading until
//   it commits. A long transaction that writes beyond SQLite's page cache then waits for those
//   readers up to the busy timeout in every statement that spills the cache, and again at the
//   commit: in all, about as long as they read.
// - WholeFile takes the file whole at once: it waits at most the busy timeout for the readers
//   to finish and then fails as busy with nothing written, and once begun it never waits again.
//   Long runs (an import) use it, so that no write waits longer than the busy timeout.
// - FirstWrite takes nothing until a statement of it first writes: a run of statements that
//   mostly find their work done already (the schema's upgrade at every start) then neither waits
//   for nor stops another program that is writing. The write it takes at that point can fail at
//   once as busy, where Writes would have waited, when another program is about to commit.
class Transaction {
public:
    enum class Takes { Writes, WholeFile, FirstWrite };
    explicit Transaction(const Connection& connection, Takes takes = Takes::Writes);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool IsActive() const { return active_; }
    bool Commit();

private:
    Connection connection_;
    bool active_ = false;
};

// While it lives, the connection waits at most `mostMs` for a file another program holds, then
// as long as before: a caller that will try again by itself keeps the program usable meanwhile
// rather than standing still for the whole busy timeout. A connection that waits no longer than
// that already is left as it is.
class ShortBusyWait {
public:
    ShortBusyWait(const Connection& connection, int mostMs);
    ~ShortBusyWait();
    ShortBusyWait(const ShortBusyWait&) = delete;
    ShortBusyWait& operator=(const ShortBusyWait&) = delete;

private:
    Connection connection_;
    int restoredMs_ = -1;  // none: nothing was shortened
};

// How dates are kept in the file.
QString DateText(const QDate& date);           // yyyy-MM-dd
QString MomentText(const QDateTime& moment);   // yyyy-MM-dd HH:mm:ss
// A stored date as a moment in local time: either form above, blanks around it ignored; a date
// alone is the start of its day. Invalid when it is neither, or names a clock time the local
// time zone skips.
QDateTime ParseMoment(const QVariant& stored);

// The date and time a text in exactly one of the two forms above names, read as written: the
// digits and separators checked, the date and the time valid (00:00:00 for a date alone). No
// time zone is consulted. Empty for any other text, blanks around it included.
struct IsoMoment {
    QDate date;
    QTime time;
    bool hasTime = false;
};
std::optional<IsoMoment> ReadIsoMoment(QStringView text);
std::optional<IsoMoment> ReadIsoMoment(QByteArrayView utf8);  // a cell as Query::Utf8 hands it

// Reads the stored dates of many rows for showing them: the date and the time of the moment
// ParseMoment gives, without asking the local time zone for each value. The zone is asked once
// for each day whether its clock runs through the day unbroken (no clock change); a value of such
// a day written in one of the two forms is the date and time it is written with. Any other value
// is read by ParseMoment. What is learnt of the days is kept for the next reader while the local
// time zone stays the same: a reader checks that once, as it is made, so keep one for a batch of
// reads (the rows of a list).
class MomentReader {
public:
    MomentReader();
    // The cell at `index` of the query's current row. False when ParseMoment would find no moment
    // in its value (a null, a text that is no date).
    bool Read(const Query& row, int index, QDate* date, QTime* time);

private:
    struct Days;
    bool clockUnbroken(const QDate& day);
    Days* days_;  // shared by the readers of the thread
};

}  // namespace db
