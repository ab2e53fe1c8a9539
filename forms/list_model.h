#pragma once
// The rows of a record list on Qt's model/view, as a snapshot of its fill. The fill reads, in one
// short statement, the id and the key of each row the list holds, in the list's order: that fixes
// the list, its length, its order and its running numbers, and the view's scroll bar covers all of
// it at once. The list keeps each row's id and its key as stored, the keys side by side in one
// block of UTF-8. The cells are read later, a window of rows at a time as they are shown, each
// window by short statements finished before the read returns. So the list never keeps a read
// open on the database file while the user looks or scrolls, and another program's write waits
// for one such read at most.
//
// A row is its key, not its id. A window is read by its rows' ids; a row whose id now holds
// another key, or nothing (a table with a text key hands a deleted row's id to the next record
// added; a file dumped and loaded again numbers every row anew), is looked up by its key, the
// window's such rows in one statement through the key's index. A record found under the key, its
// key exactly as stored (a record another desk gave another code, if only in letter case, is not
// it), is the row's, and its new id is kept; a key found nowhere means the record is gone, and
// the row leaves the list (the other rows keep their numbers). A record added since the fill shows
// at the next one. A row shows its record as it was when its window was read.
// Column 0 is "NO", the row's running number in the fill; the other columns are the list's
// columns. Each row keeps the key exactly as stored beside the cells it shows, and edit and delete
// use that key.
//
// A window that cannot be read just now (another program holds the file) is read again by a
// timer, never while a view asks for cells, and the view is told of its rows once read; while
// rows wait so, a window the view asks for waits only a moment for the file and then waits with
// them, so that scrolling is not held up at every window. A window
// of a damaged file (a page SQLite finds malformed, an I/O failure) is read again in smaller parts,
// down to single rows, so that only the rows that really cannot be read stay unread, until the
// next fill; the list reports them.

#include <QAbstractTableModel>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/list_query.h"
#include "core/read_outcome.h"
#include "platform/db/connection.h"

namespace forms {

class ReportView;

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

// What a list shows in place of its rows when its fill cannot be read; `listName` names the list
// as its window does.
QString ListUnreadableText(const QString& listName);
// The lasting line of a list some of whose rows cannot be read before the next fill, `reason`
// saying why (a damaged file).
QString UnreadRowsText(const QString& listName, const QString& reason);
// The line of a list some of whose rows cannot be read just now, `reason` saying why (a file in
// use): they are read again by themselves.
QString WaitingRowsText(const QString& listName, const QString& reason);

class ListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The titles are those of the columns after "NO".
    ListModel(std::vector<core::ListColumn> columns, QString keyColumn, QObject* parent = nullptr);

    // Replaces every row by the rows of `table` that `rowIds` selects, in its order (a statement
    // of core::Selecting::RowIds: the row id, then the key). False when it cannot be read: the
    // list is empty.
    bool Load(const db::Connection& connection, const QString& table, const core::Statement& rowIds);
    // Empties the list.
    void Clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Reads every row not read yet, and leaves out those whose records are gone (tests, exports
    // of what is shown, small lists).
    void FetchAll();
    // A row, its window read first when it has not been; `present` is false when its record was
    // gone (the row then leaves the list when the program is next idle) or it cannot be read
    // (nothing is known to act on; `unreadReason` says why). The reference holds until the list
    // reads again.
    const ListRow& Row(int row) const;
    // Takes the rows whose records were found gone out of the list now.
    void LeaveOutGoneRows();

    void RemoveRow(int row);
    // Rewrites a row in place; it keeps its number and its place, and is its record by the new key.
    void RewriteRow(int row, const QStringList& cells, const QString& storedKey);

    // Whether the last fill was read whole (false: the list is empty because it could not be).
    bool FillRead() const { return fillRead_; }
    // Why rows of the list cannot be read and will not be until the next fill (a damaged file);
    // empty when there are none.
    const QString& LastingTrouble() const { return lastingTrouble_; }
    // Why rows of the list cannot be read just now (the file in use); they are read again by
    // themselves. Empty when no row waits.
    const QString& WaitingTrouble() const { return waitingTrouble_; }

    const std::vector<core::ListColumn>& Columns() const { return columns_; }
    // How many rows' cells the list holds read now.
    int RowsHeld() const { return int(read_.size()); }
    // How many rows one read of cells takes, and how many such windows the list keeps.
    static constexpr int kWindow = 256;
    static constexpr int kWindowsKept = 8;
    // How long after a failed read the rows waiting for the file are read again, and how long
    // that read, and any read while rows wait, waits for the file at most (the program stays
    // usable meanwhile).
    static constexpr int kRetryAfterMs = core::kOwnReadRetryMs;
    static constexpr int kRetryWaitMs = core::kOwnReadWaitMs;

signals:
    // FillRead(), LastingTrouble() or WaitingTrouble() changed without a call from outside: the
    // list found rows it cannot read, or read rows that waited. Sent once the program is idle,
    // never while a view reads cells.
    void ReadingChanged();

private:
    // A row read, by its place in the list; `id` the record's id now.
    struct Found {
        int row;
        qint64 id;
        QString storedKey;
        QStringList cells;
    };
    struct Failure {
        int code = 0;
        QString words;
    };
    bool fill();
    void forgetReads();
    int numberAt(int row) const { return numbers_.empty() ? row + 1 : numbers_[size_t(row)]; }
    bool unreadable(int row) const { return !unreadable_.empty() && unreadable_[size_t(row)]; }
    bool waiting(int row) const { return !waiting_.empty() && waiting_.count(numberAt(row)) > 0; }
    std::string_view keyOf(int row) const;
    // Adds a key to keys_; where it starts.
    quint32 appendKey(QByteArrayView utf8);
    // The place of the row numbered `number`, or -1 when it left the list.
    int rowOfNumber(int number) const;
    void readWindowOf(int row) const;
    // Reads `rows` of one window; on a damaged file (`damaged`: known so already), in halves
    // down to single rows. Adds the numbers of the rows read or found gone to `numbersRead`.
    void readSplitting(std::vector<int> rows, std::vector<int>& numbersRead, bool damaged) const;
    // Reads `rows` by their ids, then those whose ids hold another record or none by their keys:
    // the rows found with their records, and the rows found nowhere. False when a statement
    // failed, `failure` saying why.
    bool readPart(const std::vector<int>& rows, std::vector<Found>& found, std::vector<int>& gone,
                  Failure& failure, bool damaged) const;
    void markUnreadable(const std::vector<int>& rows, const QString& reason) const;
    void markWaiting(const std::vector<int>& rows, const QString& reason) const;
    void tellReadingChangedWhenIdle() const;
    void readWaitingRows();
    void keepNumbers();
    void eraseRows(int first, int last);

    std::vector<core::ListColumn> columns_;
    QString keyColumn_;
    db::Connection connection_;
    QString table_;
    // The fill, in the list's order: each row's record id (the one it was last found under) and
    // where its key starts in keys_, packed (forms/packed_texts.h).
    mutable std::vector<qint64> ids_;
    std::vector<quint32> keyAt_;
    std::string keys_;
    std::vector<int> numbers_;     // "NO" of each row; empty while it is the row's place + 1
    mutable std::vector<bool> unreadable_;  // rows not to be read before the next fill; or empty
    std::unique_ptr<core::RowReader> reader_;
    // The rows read, by their number "NO" (which stays with a row), and the numbers of each
    // window read, the oldest first.
    mutable std::unordered_map<int, ListRow> read_;
    mutable std::deque<std::vector<int>> windows_;
    // The numbers of the rows waiting for the file, read again when retry_ fires.
    mutable std::unordered_set<int> waiting_;
    mutable QTimer retry_;
    mutable bool goneFound_ = false;
    mutable bool tellPending_ = false;
    bool fillRead_ = true;
    mutable QString lastingTrouble_;
    mutable QString waitingTrouble_;
    mutable ListRow unread_;
};

// Shows in `view` what the model's reading says: the notice of a fill that could not be read in
// place of the rows, and on the line below them the rows that cannot be read, lastingly or just
// now.
void ShowReading(ReportView& view, const ListModel& model, const QString& listName);

}  // namespace forms
