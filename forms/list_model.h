#pragma once
// The rows of a record list on Qt's model/view, as a snapshot of its fill. The fill reads, in one
// short statement, the ids of the rows the list holds, in the list's order: that fixes the list,
// its length, its order and its running numbers, and the view's scroll bar covers all of it at
// once. The cells are read later by those ids, a window of rows at a time as they are shown, each
// window one short statement finished before the read returns. So the list never keeps a read
// open on the database file while the user looks or scrolls, and another program's write waits
// for one such read at most.
//
// Whatever this program's other windows or another program do meanwhile, each row of the fill is
// listed once, in the fill's order: a row shows its record as it was when its window was read; a
// record deleted before its window was read leaves the list (the other rows keep their numbers);
// a record added shows at the next fill. Column 0 is "NO", the row's running number in the fill;
// the other columns are the list's columns. Each row keeps the key exactly as stored beside the
// cells it shows, and edit and delete use that key.

#include <QAbstractTableModel>
#include <QStringList>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/list_query.h"
#include "platform/db/connection.h"

namespace forms {

struct ListRow {
    int number = 0;       // "NO"; kept when rows before it are removed
    QString storedKey;    // the key as the table holds it
    QStringList cells;    // sub-items 1.. (cells[0] is sub-item 1, the key as shown)
    // false: the record was gone, or could not be read, when the row was to be read
    bool present = true;
};

// What a list shows in place of its rows when its fill cannot be read; `listName` names the list
// as its window does.
QString ListUnreadableText(const QString& listName);

class ListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The titles are those of the columns after "NO".
    ListModel(std::vector<core::ListColumn> columns, QString keyColumn, QObject* parent = nullptr);

    // Replaces every row by the rows of `table` whose ids `rowIds` selects, in its order (a
    // statement of core::Selecting::RowIds). False when it cannot be read: the list is empty.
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
    // gone (the row then leaves the list when the program is next idle) or its window cannot be
    // read now (nothing is known to act on). The reference holds until the list reads again.
    const ListRow& Row(int row) const;
    // Takes the rows whose records were found gone out of the list now.
    void LeaveOutGoneRows();

    void RemoveRow(int row);
    // Rewrites a row in place; it keeps its number and its place.
    void RewriteRow(int row, const QStringList& cells, const QString& storedKey);

    const std::vector<core::ListColumn>& Columns() const { return columns_; }
    // How many rows' cells the list holds read now.
    int RowsHeld() const { return int(read_.size()); }
    // How many rows one read of cells takes, and how many such windows the list keeps.
    static constexpr int kWindow = 256;
    static constexpr int kWindowsKept = 8;

private:
    int numberAt(int row) const { return numbers_.empty() ? row + 1 : numbers_[size_t(row)]; }
    void readWindowOf(int row) const;
    void keepNumbers();
    void eraseRows(int first, int last);

    std::vector<core::ListColumn> columns_;
    QString keyColumn_;
    db::Connection connection_;
    QString table_;
    std::vector<qint64> ids_;     // the fill: the row ids in the list's order
    std::vector<int> numbers_;    // "NO" of each row; empty while it is the row's place + 1
    std::unique_ptr<core::RowReader> reader_;
    // The rows read, by id, and the ids of each window read, the oldest first.
    mutable std::unordered_map<qint64, ListRow> read_;
    mutable std::deque<std::vector<qint64>> windows_;
    mutable std::unordered_set<int> failedWindows_;  // not read again before the program is idle
    mutable bool goneFound_ = false;
    mutable ListRow unread_;
};

}  // namespace forms
