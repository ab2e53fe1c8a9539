#include "forms/list_model.h"

namespace forms {

ListModel::ListModel(std::vector<core::ListColumn> columns, QString keyColumn, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), keyColumn_(std::move(keyColumn)) {}

void ListModel::Load(const db::Connection& connection, const core::Statement& statement) {
    beginResetModel();
    rows_.clear();
    rewrittenKeys_.clear();
    nextNumber_ = 1;
    pending_ = std::make_unique<db::Query>(connection.Prepare(statement.sql, statement.params));
    reader_ = std::make_unique<core::RowReader>(columns_, keyColumn_);
    if (!pending_->IsValid()) pending_.reset();
    endResetModel();
    fetchMore();
}

void ListModel::Clear() {
    beginResetModel();
    rows_.clear();
    rewrittenKeys_.clear();
    pending_.reset();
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
    return !parent.isValid() && pending_ != nullptr;
}

void ListModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !pending_) return;
    std::vector<ListRow> batch;
    batch.reserve(kBatch);
    while (int(batch.size()) < kBatch) {
        if (!pending_->Next()) {
            pending_.reset();  // done, or failed: either way no more rows
            break;
        }
        ListRow row;
        row.storedKey = reader_->StoredKey(*pending_);
        if (!rewrittenKeys_.isEmpty() && rewrittenKeys_.contains(row.storedKey)) continue;
        row.number = nextNumber_++;
        row.cells = reader_->Cells(*pending_);
        batch.push_back(std::move(row));
    }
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
}

void ListModel::RewriteRow(int row, const QStringList& cells, const QString& storedKey) {
    if (row < 0 || row >= int(rows_.size())) return;
    rows_[size_t(row)].cells = cells;
    rows_[size_t(row)].storedKey = storedKey;
    if (pending_) rewrittenKeys_.insert(storedKey);
    emit dataChanged(index(row, 0), index(row, int(columns_.size())));
}

}  // namespace forms
