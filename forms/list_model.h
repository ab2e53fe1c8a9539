#pragma once
// The rows of a record list on Qt's model/view, as a snapshot of its fill. The fill reads, in one
// short statement, the id and the key of each row the list holds, in the list's order: that fixes
// the list, its length, its order and its running numbers, and the view's scroll bar covers all of
// it at once. The list keeps each row's id and a 64-bit hash of its key as stored. The cells are
// read later by those ids, a window of rows at a time as they are shown, each window one short
// statement finished before the read returns. So the list never keeps a read open on the database
// file while the user looks or scrolls, and another program's write waits for one such read at
// most.
//
// Whatever this program's other windows or another program do meanwhile, each row of the fill is
// listed once, in the fill's order: a row shows its record as it was when its window was read; a
// record deleted before its window was read leaves the list (the other rows keep their numbers);
// a record added shows at the next fill. A row shows a record only when its key is the key the
// fill listed: a table with a text key hands a deleted row's id to the next record added, and that
// record is not the row's. When most rows of a window come back as other records or not at all,
// the file was numbered anew (dumped and loaded again) or most of that part deleted: the list
// fills again with its fill's statement; should the refill find the same at once, the rows are
// left unread and the list says why.
// Column 0 is "NO", the row's running number in the fill; the other columns are the list's
// columns. Each row keeps the key exactly as stored beside the cells it shows, and edit and delete
// use that key.
//
// A window that cannot be read just now (another program holds the file) is read again once the
// program is idle; a window of a damaged file (a page SQLite finds malformed, an I/O failure) will
// not read better, so its rows stay unread until the next fill and the list reports them.

#include <QAbstractTableModel>
#include <QStringList>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/list_query.h"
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
    // them); empty when it was read or its record was found gone.
    QString unreadReason;
};

// What a list shows in place of its rows when its fill cannot be read; `listName` names the list
// as its window does.
QString ListUnreadableText(const QString& listName);
// The lasting line of a list some of whose rows cannot be read before the next fill, `reason`
// saying why (a damaged file).
QString UnreadRowsText(const QString& listName, const QString& reason);
// Whether a list row names a record that Ubah or Hapus can act on. A row that could not be read
// names none, and a message box says why: `refused` is what is not done ("Data tidak bisa
// dihapus"). A record found gone meanwhile just leaves the list, and nothing is said.
bool IsRecordToActOn(const ListRow& row, const QString& refused);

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
    // of what is shown, small lists). A list found numbered anew is filled again first.
    void FetchAll();
    // A row, its window read first when it has not been; `present` is false when its record was
    // gone (the row then leaves the list when the program is next idle) or its window cannot be
    // read (nothing is known to act on; `unreadReason` says why). The reference holds until the
    // list reads again.
    const ListRow& Row(int row) const;
    // Takes the rows whose records were found gone out of the list now.
    void LeaveOutGoneRows();

    void RemoveRow(int row);
    // Rewrites a row in place; it keeps its number and its place, and is its record by the new key.
    void RewriteRow(int row, const QStringList& cells, const QString& storedKey);

    // Whether the last fill was read whole (false: the list is empty because it could not be).
    bool FillRead() const { return fillRead_; }
    // Why rows of the list could not be read and will not be until the next fill (a damaged
    // file, a list numbered anew twice in a row); empty when there are none.
    const QString& LastingTrouble() const { return lastingTrouble_; }

    const std::vector<core::ListColumn>& Columns() const { return columns_; }
    // How many rows' cells the list holds read now.
    int RowsHeld() const { return int(read_.size()); }
    // How many rows one read of cells takes, and how many such windows the list keeps.
    static constexpr int kWindow = 256;
    static constexpr int kWindowsKept = 8;

signals:
    // FillRead() or LastingTrouble() changed without a call from outside: the list filled itself
    // again, or found rows it cannot read. Sent once the program is idle, never while a view
    // reads cells.
    void ReadingChanged();

private:
    // One row of the fill: the record's id and the hash of its key as stored.
    struct Listed {
        qint64 id;
        quint64 keyHash;
    };
    bool fill();
    int numberAt(int row) const { return numbers_.empty() ? row + 1 : numbers_[size_t(row)]; }
    bool unreadable(int row) const { return !unreadable_.empty() && unreadable_[size_t(row)]; }
    void readWindowOf(int row) const;
    void markUnreadable(const std::vector<int>& rows, const QString& reason) const;
    void refillNow();
    void keepNumbers();
    void eraseRows(int first, int last);

    std::vector<core::ListColumn> columns_;
    QString keyColumn_;
    db::Connection connection_;
    QString table_;
    core::Statement fillStatement_;
    std::vector<Listed> listed_;   // the fill, in the list's order
    std::vector<int> numbers_;     // "NO" of each row; empty while it is the row's place + 1
    mutable std::vector<bool> unreadable_;  // rows not to be read before the next fill; or empty
    std::unique_ptr<core::RowReader> reader_;
    // The rows read, by id, and the ids of each window read, the oldest first.
    mutable std::unordered_map<qint64, ListRow> read_;
    mutable std::deque<std::vector<qint64>> windows_;
    // Windows not read again before the program is idle, by their first row, with the reason.
    mutable std::unordered_map<int, QString> failedWindows_;
    mutable bool goneFound_ = false;
    mutable bool refillWanted_ = false;
    // The list filled itself again and no window read since has shown its rows as listed.
    mutable bool refilledUnconfirmed_ = false;
    bool fillRead_ = true;
    mutable QString lastingTrouble_;
    mutable ListRow unread_;
};

// Shows in `view` what the model's reading says: the notice of a fill that could not be read in
// place of the rows, and the lasting line of rows that cannot be read below them.
void ShowReading(ReportView& view, const ListModel& model, const QString& listName);

}  // namespace forms
