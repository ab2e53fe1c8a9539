#include "forms/list_model.h"

#include <QMetaObject>
#include <algorithm>

namespace forms {

QString ListUnreadableText(const QString& listName) {
    return QStringLiteral("Data ") + listName +
           QStringLiteral(" tidak berhasil ditampilkan, database tidak bisa dibaca   \r\n"
                          "Silakan coba lagi   ");
}

ListModel::ListModel(std::vector<core::ListColumn> columns, QString keyColumn, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), keyColumn_(std::move(keyColumn)) {}

bool ListModel::Load(const db::Connection& connection, const QString& table,
                     const core::Statement& rowIds) {
    beginResetModel();
    ids_.clear();
    numbers_.clear();
    read_.clear();
    windows_.clear();
    failedWindows_.clear();
    goneFound_ = false;
    connection_ = connection;
    table_ = table;
    reader_ = std::make_unique<core::RowReader>(columns_, keyColumn_);
    bool readWhole = false;
    {
        // One statement read to its end and let go of at once: the ids are all the list keeps.
        db::Query query = connection_.Prepare(rowIds.sql, rowIds.params);
        if (query.IsValid()) {
            while (query.Next()) ids_.push_back(query.Integer(0));
            readWhole = query.Error().isEmpty();
        }
    }
    if (!readWhole) ids_.clear();
    ids_.shrink_to_fit();
    endResetModel();
    return readWhole;
}

void ListModel::Clear() {
    beginResetModel();
    ids_.clear();
    ids_.shrink_to_fit();
    numbers_.clear();
    numbers_.shrink_to_fit();
    read_.clear();
    windows_.clear();
    failedWindows_.clear();
    goneFound_ = false;
    endResetModel();
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(ids_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size()) + 1;
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= int(ids_.size())) return {};
    if (index.column() == 0) return QString::number(numberAt(index.row()));
    return Row(index.row()).cells.value(index.column() - 1);
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return QStringLiteral("NO");
    return section <= int(columns_.size()) ? columns_[size_t(section - 1)].title : QVariant();
}

const ListRow& ListModel::Row(int row) const {
    if (row < 0 || row >= int(ids_.size())) {
        unread_ = {};
        unread_.present = false;
        return unread_;
    }
    auto found = read_.find(ids_[size_t(row)]);
    if (found == read_.end()) {
        readWindowOf(row);
        found = read_.find(ids_[size_t(row)]);
    }
    if (found == read_.end()) {
        // The read failed: nothing to show for now, and no record known to act on (its empty
        // key would name another record, one stored without a code).
        unread_ = {};
        unread_.number = numberAt(row);
        unread_.present = false;
        return unread_;
    }
    found->second.number = numberAt(row);
    return found->second;
}

void ListModel::readWindowOf(int row) const {
    const int first = row / kWindow * kWindow;
    if (failedWindows_.count(first)) return;
    const int end = std::min(int(ids_.size()), first + kWindow);
    std::vector<qint64> wanted;
    for (int r = first; r < end; ++r)
        if (!read_.count(ids_[size_t(r)])) wanted.push_back(ids_[size_t(r)]);
    if (wanted.empty()) return;

    // Rows whose ids lie close together (rows added in the list's order, a list in the table's
    // own order) are read by walking their stretch of the table; rows spread wide, each by its
    // id. Either way one statement, finished before the read returns.
    std::sort(wanted.begin(), wanted.end());
    const qint64 lowest = wanted.front(), highest = wanted.back();
    const bool close = quint64(highest - lowest) < quint64(2 * wanted.size());
    core::Statement statement;
    if (close) {
        statement = core::RowsInIdRangeStatement(table_, lowest, highest);
    } else {
        QVariantList params;
        params.reserve(kWindow);
        for (qint64 id : wanted) params << id;
        // Always kWindow values, the missing ones null: one statement text, prepared once.
        while (params.size() < kWindow) params << QVariant();
        statement = core::RowsByIdStatement(table_, params);
    }

    bool readWhole = false;
    {
        db::Query query = connection_.Prepare(statement.sql, statement.params);
        if (query.IsValid()) {
            while (query.Next()) {
                const qint64 id = query.Integer(0);
                if (close && !std::binary_search(wanted.begin(), wanted.end(), id)) continue;
                ListRow& read = read_[id];
                read.storedKey = reader_->StoredKey(query);
                read.cells = reader_->Cells(query);
                read.present = true;
            }
            readWhole = query.Error().isEmpty();
        }
    }
    if (!readWhole) {
        // Shown empty, and read again once the program is idle rather than at every cell asked.
        for (qint64 id : wanted) read_.erase(id);
        failedWindows_.insert(first);
        QMetaObject::invokeMethod(
            const_cast<ListModel*>(this), [this] { failedWindows_.clear(); }, Qt::QueuedConnection);
        return;
    }
    for (qint64 id : wanted) {
        auto [it, added] = read_.try_emplace(id);
        if (!added) continue;
        it->second.present = false;
        if (!goneFound_) {
            goneFound_ = true;
            // Not now: the view may be asking for cells in the middle of painting.
            QMetaObject::invokeMethod(
                const_cast<ListModel*>(this), [this] { const_cast<ListModel*>(this)->LeaveOutGoneRows(); },
                Qt::QueuedConnection);
        }
    }
    windows_.push_back(std::move(wanted));
    // The oldest windows are forgotten; the one just read never is.
    while (windows_.size() > size_t(kWindowsKept)) {
        for (qint64 id : windows_.front()) {
            auto it = read_.find(id);
            if (it != read_.end() && it->second.present) read_.erase(it);
        }
        windows_.pop_front();
    }
}

void ListModel::FetchAll() {
    for (int row = 0; row < int(ids_.size()); row += kWindow) readWindowOf(row);
    LeaveOutGoneRows();
}

void ListModel::LeaveOutGoneRows() {
    if (!goneFound_) return;
    goneFound_ = false;
    // From the last run of gone rows to the first, so that the places still to remove hold.
    int row = int(ids_.size()) - 1;
    while (row >= 0) {
        auto gone = [&](int r) {
            auto it = read_.find(ids_[size_t(r)]);
            return it != read_.end() && !it->second.present;
        };
        if (!gone(row)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && gone(first - 1)) --first;
        eraseRows(first, row);
        row = first - 1;
    }
}

void ListModel::keepNumbers() {
    if (!numbers_.empty() || ids_.empty()) return;
    numbers_.resize(ids_.size());
    for (size_t i = 0; i < numbers_.size(); ++i) numbers_[i] = int(i) + 1;
}

void ListModel::eraseRows(int first, int last) {
    keepNumbers();
    beginRemoveRows({}, first, last);
    for (int r = first; r <= last; ++r) read_.erase(ids_[size_t(r)]);
    ids_.erase(ids_.begin() + first, ids_.begin() + last + 1);
    numbers_.erase(numbers_.begin() + first, numbers_.begin() + last + 1);
    endRemoveRows();
}

void ListModel::RemoveRow(int row) {
    if (row < 0 || row >= int(ids_.size())) return;
    eraseRows(row, row);
}

void ListModel::RewriteRow(int row, const QStringList& cells, const QString& storedKey) {
    if (row < 0 || row >= int(ids_.size())) return;
    ListRow& rewritten = read_[ids_[size_t(row)]];
    rewritten.cells = cells;
    rewritten.storedKey = storedKey;
    rewritten.present = true;
    emit dataChanged(index(row, 0), index(row, int(columns_.size())));
}

}  // namespace forms
