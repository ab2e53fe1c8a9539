#pragma once
// The rows of a record list on Qt's model/view: the statement stays open and rows are read in
// batches as the view scrolls to them (canFetchMore/fetchMore), so a list of any length costs only
// the rows shown. Column 0 is "NO", the row's running number in the order the statement returned
// it; the other columns are the list's columns. Each row keeps the key exactly as stored beside
// the cells it shows, and edit and delete use that key.

#include <QAbstractTableModel>
#include <QSet>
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
    void Load(const db::Connection& connection, const core::Statement& statement);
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

    const ListRow& Row(int row) const { return rows_.at(size_t(row)); }
    void RemoveRow(int row);
    // Rewrites a row in place; it keeps its number. A row read later with the same stored key
    // (the statement still open may reach a record whose key moved) is not shown twice.
    void RewriteRow(int row, const QStringList& cells, const QString& storedKey);

    const std::vector<core::ListColumn>& Columns() const { return columns_; }
    // How many rows a fetch reads.
    static constexpr int kBatch = 256;

private:
    std::vector<core::ListColumn> columns_;
    QString keyColumn_;
    std::vector<ListRow> rows_;
    std::unique_ptr<db::Query> pending_;  // the open statement while it has rows left
    std::unique_ptr<core::RowReader> reader_;
    int nextNumber_ = 1;
    QSet<QString> rewrittenKeys_;
};

}  // namespace forms
