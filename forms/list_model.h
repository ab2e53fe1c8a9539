#pragma once
// The rows of a record list on Qt's model/view: rows are read in batches as the view scrolls to
// them (canFetchMore/fetchMore), so a list of any length costs only the rows shown. An open
// statement holds a read on the database file, which would hold up every other program's writes
// (another desk's payment) for as long as the list is left half read; so a statement left unread
// for a moment is closed, and the next batch opens it again past the rows already read. Column 0 is "NO", the row's running number in the order the statement returned
// it; the other columns are the list's columns. Each row keeps the key exactly as stored beside
// the cells it shows, and edit and delete use that key.

#include <QAbstractTableModel>
#include <QSet>
#include <QTimer>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "core/list_query.h"
#include "platform/db/connection.h"

namespace forms {

struct ListRow {
    int number = 0;       // "NO"; kept when rows before it are removed
    QString storedKey;    // the key as the table holds it
    QStringList cells;    // sub-items 1.. (cells[0] is sub-item 1, the key as shown)
};

class ListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The titles are those of the columns after "NO".
    ListModel(std::vector<core::ListColumn> columns, QString keyColumn, QObject* parent = nullptr);

    // Replaces every row by the rows of the statement; reads the first batch at once. A statement
    // that cannot run leaves the list empty.
    // orderedByKey: the statement returns its rows in the order of the key, so a row whose key an
    // edit moved past the rows read yet is met again further on.
    void Load(const db::Connection& connection, const core::Statement& statement,
              bool orderedByKey = false);
    // Empties the list and forgets any open statement.
    void Clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    // Reads every remaining row (tests and small lists).
    void FetchAll();
    // Closes the open statement at once; the next batch opens it again where it left off. The
    // list does this by itself when it has been left unread for kParkAfterMs.
    void Park();
    bool Parked() const { return !pending_ && resumable_; }

    const ListRow& Row(int row) const { return rows_.at(size_t(row)); }
    void RemoveRow(int row);
    // Rewrites a row in place; it keeps its number. A row read later with the same stored key
    // (the statement still open may reach a record whose key moved) is not shown twice.
    void RewriteRow(int row, const QStringList& cells, const QString& storedKey);

    const std::vector<core::ListColumn>& Columns() const { return columns_; }
    // How many rows a fetch reads.
    static constexpr int kBatch = 256;
    static constexpr int kParkAfterMs = 1000;

private:
    std::vector<core::ListColumn> columns_;
    QString keyColumn_;
    std::vector<ListRow> rows_;
    bool openStatement();
    std::unique_ptr<db::Query> pending_;  // the open statement while it has rows left
    // What is needed to open the statement again past the rows read (while rows are left).
    db::Connection connection_;
    core::Statement statement_;
    bool resumable_ = false;
    bool orderedByKey_ = false;
    int stepped_ = 0;   // rows the statement has returned since the load
    int vanished_ = 0;  // of those, rows deleted or moved past the rows read since
    QString lastKey_;   // the stored key of the last row returned
    QTimer parkTimer_;
    std::unique_ptr<core::RowReader> reader_;
    int nextNumber_ = 1;
    QSet<QString> rewrittenKeys_;
};

}  // namespace forms
