#include "forms/list_model.h"

namespace forms {

ListModel::ListModel(std::vector<core::ListColumn> columns, QString keyColumn, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), keyColumn_(std::move(keyColumn)) {
    parkTimer_.setSingleShot(true);
    parkTimer_.setInterval(kParkAfterMs);
    connect(&parkTimer_, &QTimer::timeout, this, &ListModel::Park);
}

void ListModel::Load(const db::Connection& connection, const core::Statement& statement,
                     bool orderedByKey) {
    beginResetModel();
    rows_.clear();
    rewrittenKeys_.clear();
    nextNumber_ = 1;
    connection_ = connection;
    statement_ = statement;
    orderedByKey_ = orderedByKey;
    stepped_ = vanished_ = 0;
    lastKey_.clear();
    resumable_ = true;
    pending_.reset();
    reader_ = std::make_unique<core::RowReader>(columns_, keyColumn_);
    if (!openStatement()) resumable_ = false;
    endResetModel();
    fetchMore();
}

bool ListModel::openStatement() {
    core::Statement statement = statement_;
    if (stepped_ > 0) {
        // Past the rows read already, as they stand now: those deleted since, or moved ahead by
        // an edit, no longer count.
        statement.sql += QStringLiteral(" LIMIT -1 OFFSET ?");
        statement.params << qMax(0, stepped_ - vanished_);
    }
    pending_ = std::make_unique<db::Query>(connection_.Prepare(statement.sql, statement.params));
    if (pending_->IsValid()) return true;
    pending_.reset();
    return false;
}

void ListModel::Park() {
    parkTimer_.stop();
    pending_.reset();  // gives the statement back, and with it the read on the file
}

void ListModel::Clear() {
    beginResetModel();
    rows_.clear();
    rewrittenKeys_.clear();
    pending_.reset();
    resumable_ = false;
    parkTimer_.stop();
    nextNumber_ = 1;
    endResetModel();
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size()) + 1;
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const ListRow& row = rows_.at(size_t(index.row()));
    if (index.column() == 0) return QString::number(row.number);
    return row.cells.value(index.column() - 1);
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return QStringLiteral("NO");
    return section <= int(columns_.size()) ? columns_[size_t(section - 1)].title : QVariant();
}

bool ListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && (pending_ != nullptr || resumable_);
}

void ListModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || (!pending_ && !resumable_)) return;
    if (!pending_ && !openStatement()) {
        resumable_ = false;
        return;
    }
    std::vector<ListRow> batch;
    batch.reserve(kBatch);
    while (int(batch.size()) < kBatch) {
        if (!pending_->Next()) {
            pending_.reset();  // done, or failed: either way no more rows
            resumable_ = false;
            break;
        }
        ++stepped_;
        ListRow row;
        row.storedKey = reader_->StoredKey(*pending_);
        lastKey_ = row.storedKey;
        if (!rewrittenKeys_.isEmpty() && rewrittenKeys_.contains(row.storedKey)) continue;
        row.number = nextNumber_++;
        row.cells = reader_->Cells(*pending_);
        batch.push_back(std::move(row));
    }
    if (pending_) parkTimer_.start();
    if (batch.empty()) return;
    const int first = int(rows_.size());
    beginInsertRows({}, first, first + int(batch.size()) - 1);
    for (ListRow& row : batch) rows_.push_back(std::move(row));
    endInsertRows();
}

void ListModel::FetchAll() {
    while (canFetchMore()) fetchMore();
}

void ListModel::RemoveRow(int row) {
    if (row < 0 || row >= int(rows_.size())) return;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    // Removed from the list after its record was deleted: one row fewer before the rows unread.
    if (resumable_) ++vanished_;
}

void ListModel::RewriteRow(int row, const QStringList& cells, const QString& storedKey) {
    if (row < 0 || row >= int(rows_.size())) return;
    const QString oldKey = rows_[size_t(row)].storedKey;
    rows_[size_t(row)].cells = cells;
    rows_[size_t(row)].storedKey = storedKey;
    if (resumable_) {
        rewrittenKeys_.insert(storedKey);
        // In key order, a key now past the last row read leaves the rows read, and is met again.
        if (orderedByKey_ && storedKey != oldKey &&
            storedKey.compare(lastKey_, Qt::CaseInsensitive) > 0)
            ++vanished_;
    }
    emit dataChanged(index(row, 0), index(row, int(columns_.size())));
}

}  // namespace forms
