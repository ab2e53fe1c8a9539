#pragma once
// The reading of a record list, apart from any view: a snapshot of its fill, and its rows read a
// window at a time as they are asked for. The fill reads, in one short statement, the id and the
// key of each row the list holds, in the list's order: that fixes the list, its length, its order
// and its running numbers. The reader keeps each row's id and its key as stored, the keys side by
// side in one block of UTF-8. The cells are read later, a window of rows at a time, each window by
// short statements finished before the read returns. So the list never keeps a read open on the
// database file while the user looks or scrolls, and another program's write waits for one such
// read at most.
//
// Every read is of the file now at the database's path (core::FollowFileAtPath): when the
// connection has come to read another file since rows were read (a backup put back by hand),
// those rows are let go and read again from it as they are asked for, each found there by its key
// as below; the fill stands until the next one.
//
// A row is its key, not its id. A window is read by its rows' ids; a row whose id now holds
// another key, or nothing (a table with a text key hands a deleted row's id to the next record
// added; a file dumped and loaded again numbers every row anew), is looked up by its key, the
// window's such rows in one statement through the key's index. A record found under the key, its
// key exactly as stored (a record another desk gave another code, if only in letter case, is not
// it), is the row's, and its new id is kept; a key found nowhere means the record is gone, and
// the row leaves the list (the other rows keep their numbers). A record added since the fill shows
// at the next one. A row shows its record as it was when its window was read.
//
// Every read here is one the program makes on its own: it waits at most core::kOwnReadWaitMs for
// a file another program holds, and not at all soon after another own read found it held
// (core::OwnReads), so that a pass over many windows or a burst of scrolling waits one moment in
// all. A fill that cannot be read so is read again by itself (core::ReadRetry) until it can, and
// the rows come then with no call from outside; so are the windows that could not be read and
// that a view still shows, never while a view asks for cells. Rows that wait and are scrolled
// out of sight are let go: they are read, as any row not read, when a view shows them again.
// A window of a damaged file (a page SQLite finds malformed, an I/O failure) is read again in
// smaller parts, down to single rows, so that only the rows that really cannot be read stay
// unread, until the next fill.
// Only a file another program holds is waited for: any other failure of a window (its table
// renamed, a column dropped by another program) leaves its rows unread until the next fill. A
// row's cells are read by their columns' names in each statement, never by a place fixed before.
// A fill whose statement meets a damaged page, of the table or of the index it reads through, is
// read instead around the damage (core::ReadAroundDamage), in key order: every row read from the
// table that meets the fill's condition, and every row whose table page is damaged that the key's
// index still names, which then shows blank. Rows damaged both ways are said left out until the next
// fill.
//
// A fill may also be read apart from the window's thread (FillApart: a list window's every fill
// and search), on a connection of its own to the same file, by a thread that gives way to the
// window's: the rows the list holds stay, readable and scrollable, until the new ones are read,
// and only then are they replaced. A fill asked for meanwhile (apart or not), an emptying, or the
// reader's end stops the read apart at once and waits for its thread: no read goes on behind a
// list that asked for another or is gone.

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/list_query.h"
#include "core/read_outcome.h"
#include "core/read_retry.h"
#include "platform/db/connection.h"

namespace core {

struct ListRow {
    int number = 0;       // "NO"; kept when rows before it are removed
    QString storedKey;    // the key as the table holds it
    QStringList cells;    // sub-items 1.. (cells[0] is sub-item 1, the key as shown)
    // false: the record was gone, or could not be read, when the row was to be read
    bool present = true;
    // Why the row could not be read, in the user's words (the database's own in brackets after
    // them); empty when it was read or its record was found gone. A row present, or gone with no
    // reason, names no record to act on and needs no word.
    QString unreadReason;
};

// What a list is filled from: its table, the statement of its rows' ids and keys in order (one
// of core::Selecting::RowIds), and the condition those rows meet (FillCondition, SearchCondition;
// an empty one for none), which a fill read around a damaged page checks row by row.
struct ListFill {
    QString table;
    Statement rowIds;
    Statement condition;
};

// Called on the thread of a fill read apart once its connection is open, before the rows are
// read (tests hold the read there until `stopped` is set, as a list asking for another fill sets
// it). Null removes it; returns the one it replaces.
using ApartFillWatch = std::function<void(const std::atomic<bool>& stopped)>;
ApartFillWatch SetApartFillWatch(ApartFillWatch watch);

class ListReader : public QObject {
    Q_OBJECT

public:
    ListReader(std::vector<ListColumn> columns, QString keyColumn, QObject* parent = nullptr);
    ~ListReader() override;

    // Replaces every row by the rows the fill selects. False when it cannot be read now: the
    // list is empty, FillTrouble() says why, and while the file is only held by another program
    // (FillWaiting()) the fill is read again by itself.
    // The fill, and every read after it (a window of rows, a read made again by itself), reads
    // through `connection` as it is at that read: handed Conn, the program's connection as any
    // re-opening since left it.
    bool Fill(ConnectionAccess connection, ListFill fill);
    // The same fill read apart from the window's thread, on a connection of its own to the file
    // `connection` has open; the rows held stay until the new ones are read, which then replace
    // them (AboutToRefill, Refilled) once the program is idle. A fill that cannot be read so is
    // as Fill's: a file held is read again by itself (apart), and a damaged page is read around
    // here. A connection on no file is read here, at once.
    void FillApart(ConnectionAccess connection, ListFill fill);
    // Whether a fill is being read apart.
    bool ReadingApart() const { return apart_ != nullptr; }
    // How many threads reading a fill apart are running now, of every list (tests).
    static int ThreadsReadingApart();
    // Empties the list and forgets its fill.
    void Clear();

    int RowCount() const { return int(ids_.size()); }
    // "NO" of a row.
    int NumberAt(int row) const { return numbers_.empty() ? row + 1 : numbers_[size_t(row)]; }
    // The place of the first row whose key is `storedKey` exactly as stored, or -1; reads nothing.
    int RowOfKey(const QString& storedKey) const;
    // The row as read, or null when it has not been read (or was let go again); reads nothing.
    const ListRow* Held(int row) const;
    // A row, its window read first when it has not been; `present` is false when its record was
    // gone (the row then leaves the list when the program is next idle) or it cannot be read
    // (nothing is known to act on; `unreadReason` says why). The reference holds until the list
    // reads again.
    const ListRow& Row(int row);
    // Reads the windows of the rows from `first` to `last` that are not held: a view about to
    // show them. The rows of the last such call are the ones shown; of the rows waiting for the
    // file, only those are read again by themselves.
    void ReadRows(int first, int last);
    // Reads the window of `row` once the program is idle (a view asked for a row not held).
    void ReadLater(int row);
    // Reads every row not read yet, and leaves out those whose records are gone.
    void ReadAll();
    // Takes the rows whose records were found gone out of the list now.
    void LeaveOutGoneRows();

    void RemoveRow(int row);
    // Rewrites a row in place; it keeps its number and its place, and is its record by the new key.
    void RewriteRow(int row, const QStringList& cells, const QString& storedKey);

    // Whether the last fill was read (false: the list is empty because it could not be).
    bool FillRead() const { return fillTrouble_.isEmpty(); }
    // Why the last fill could not be read, in the user's words; empty when it was.
    const QString& FillTrouble() const { return fillTrouble_; }
    // The fill could not be read only because another program holds the file: it is read again
    // by itself.
    bool FillWaiting() const { return fillRetry_.Started(); }
    // Why rows of the list cannot be read and will not be until the next fill (a damaged file,
    // a table renamed or a column gone); empty when there are none.
    const QString& LastingTrouble() const { return lastingTrouble_; }
    // Why rows of the list cannot be read just now (the file in use); they are read again by
    // themselves. Empty when no row waits.
    const QString& WaitingTrouble() const { return waitingTrouble_; }
    // Why rows may be missing from the list altogether: the fill was read around damaged pages of
    // both the table and its key's index, and a row damaged both ways is known by no code. Empty
    // when none can be; it holds until the next fill.
    const QString& LeftOutTrouble() const { return leftOutTrouble_; }

    // How many times the rows read were let go because the connection came to read another file
    // (a backup put back): they are read again from it as they are asked for.
    int NewFileReads() const { return newFileReads_; }

    const std::vector<ListColumn>& Columns() const { return columns_; }
    // How many rows' cells the list holds read now.
    int RowsHeld() const { return int(read_.size()); }
    // How many rows one read of cells takes, and how many such windows the list keeps.
    static constexpr int kWindow = 256;
    static constexpr int kWindowsKept = 8;

signals:
    // The rows are about to be replaced, and have been (a fill, a fill read again by itself).
    void AboutToRefill();
    void Refilled();
    // Rows from `first` to `last` are about to leave the list, and have left.
    void RowsAboutToLeave(int first, int last);
    void RowsLeft();
    // The cells of the rows from `first` to `last` were read or rewritten, or they are known now
    // not to be readable, or they wait for the file no more and are read when asked for.
    void RowsRead(int first, int last);
    // FillRead(), FillTrouble(), LastingTrouble() or WaitingTrouble() changed without a call from
    // outside. Sent once the program is idle.
    void ReadingChanged();

private:
    // A row read, by its place in the list; `id` the record's id now.
    struct Found {
        int row;
        qint64 id;
        QString storedKey;
        QStringList cells;
    };
    bool fill();
    // Lets go of the rows read when the connection has since come to read another file.
    void letGoRowsOfAnotherFile();
    // Starts reading `fill` apart; the rows held stay, and are read through the connection and
    // the fill they came from, until the new ones are taken.
    void fillApart(ConnectionAccess connection, ListFill fill);
    // Takes the rows of the read apart numbered `read` in place of those held (or reads the fill
    // here, where the read apart met a damaged page).
    void takeApart(quint64 read);
    // Stops the read apart, if one runs, and waits for its thread.
    void stopApart();
    // The fill read around a damaged page; false (`failure` saying why) when it cannot be.
    bool fillAroundDamage(ReadFailure& failure);
    void forgetReads();
    void forgetRows();
    bool unreadable(int row) const { return !unreadable_.empty() && unreadable_[size_t(row)]; }
    bool waiting(int row) const { return !waiting_.empty() && waiting_.count(NumberAt(row)) > 0; }
    bool toRead(int row) const;
    std::string_view keyOf(int row) const;
    // Adds a key to keys_; where it starts.
    quint32 appendKey(QByteArrayView utf8);
    // The place of the row numbered `number`, or -1 when it left the list.
    int rowOfNumber(int number) const;
    // Reads the window of `row`; the rows read, found gone or found unreadable are told.
    void readWindowOf(int row);
    // Reads `rows` of one window; on a damaged file (`damaged`: known so already), in halves
    // down to single rows. Adds the numbers of the rows read or found gone to `numbersRead`.
    void readSplitting(std::vector<int> rows, std::vector<int>& numbersRead, bool damaged);
    // Reads `rows` by their ids, then those whose ids hold another record or none by their keys:
    // the rows found with their records, and the rows found nowhere. False when a statement
    // failed, `failure` saying why.
    bool readPart(const std::vector<int>& rows, std::vector<Found>& found, std::vector<int>& gone,
                  ReadFailure& failure, bool damaged);
    void markUnreadable(const std::vector<int>& rows, const QString& reason);
    void markWaiting(const std::vector<int>& rows, const QString& reason);
    void tellReadingChangedWhenIdle();
    void tellRowsRead(std::vector<int> rows);
    void leaveOutGoneRowsWhenIdle();
    void readWaitingRows();
    void readRowsAskedFor();
    void keepNumbers();
    void eraseRows(int first, int last);

    std::vector<ListColumn> columns_;
    QString keyColumn_;
    ConnectionAccess connection_;
    // The open file the rows held were read from; they are let go when it is not the one now.
    std::weak_ptr<db::Handle> readFrom_;
    int newFileReads_ = 0;
    ListFill fill_;
    // The fill, in the list's order: each row's record id (the one it was last found under) and
    // where its key starts in keys_, packed.
    std::vector<qint64> ids_;
    std::vector<quint32> keyAt_;
    std::string keys_;
    std::vector<int> numbers_;     // "NO" of each row; empty while it is the row's place + 1
    std::vector<bool> unreadable_;  // rows not to be read before the next fill; or empty
    std::unique_ptr<RowReader> reader_;
    // The rows read, by their number "NO" (which stays with a row), and the numbers of each
    // window read, the oldest first.
    std::unordered_map<int, ListRow> read_;
    std::deque<std::vector<int>> windows_;
    // The numbers of the rows waiting for the file, read again (those shown) by retry_.
    std::unordered_set<int> waiting_;
    ReadRetry retry_{[this] { readWaitingRows(); }};
    // The rows a view last said it shows (ReadRows); none before.
    int shownFirst_ = 0;
    int shownLast_ = -1;
    // The fill waiting for the file. Whatever the fill read again finds (its rows, the file still
    // held, another failure) is told: nobody outside asked for it.
    ReadRetry fillRetry_{[this] {
        if (fillsApart_) {
            fillApart(connection_, fill_);
            return;
        }
        fill();
        tellReadingChangedWhenIdle();
    }};
    // The read apart running, if any; and whether the fill is read apart (its retries too).
    struct Apart;
    std::unique_ptr<Apart> apart_;
    // The connection the last read apart went through, to the file at the path, while no read
    // apart runs: it holds no statement and no lock between reads.
    std::optional<db::Connection> kept_;
    bool fillsApart_ = false;
    quint64 apartReads_ = 0;
    // The numbers of rows a view asked for that were not held, read once the program is idle.
    std::unordered_set<int> askedFor_;
    bool readAskedPending_ = false;
    bool goneFound_ = false;
    bool leavePending_ = false;
    bool tellPending_ = false;
    QString fillTrouble_;
    QString lastingTrouble_;
    QString waitingTrouble_;
    QString leftOutTrouble_;
    ListRow unread_;
};

}  // namespace core
