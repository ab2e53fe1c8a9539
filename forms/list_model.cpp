#include "forms/list_model.h"

#include <QMetaObject>
#include <algorithm>

#include "core/write_failure.h"
#include "forms/report_list.h"
#include "platform/dialogs/dialogs.h"

namespace forms {
namespace {

const QString kRenumberedReason = QStringLiteral(
    "data di database disusun ulang sejak daftar ini diisi, tutup jendela ini lalu buka lagi");

}  // namespace

QString ListUnreadableText(const QString& listName) {
    return QStringLiteral("Data ") + listName +
           QStringLiteral(" tidak berhasil ditampilkan, database tidak bisa dibaca   \r\n"
                          "Silakan coba lagi   ");
}

QString UnreadRowsText(const QString& listName, const QString& reason) {
    return QStringLiteral("Data ") + listName +
           QStringLiteral(" pada baris yang kosong tidak bisa dibaca. Sebab: ") + reason +
           QStringLiteral("   ");
}

bool IsRecordToActOn(const ListRow& row, const QString& refused) {
    if (row.present) return true;
    if (!row.unreadReason.isEmpty())
        platform::ShowMessage(QStringLiteral("    ") + refused +
                                  QStringLiteral(", data ini tidak bisa dibaca   \r\n    Sebab: ") +
                                  row.unreadReason + QStringLiteral("   "),
                              QString());
    return false;
}

void ShowReading(ReportView& view, const ListModel& model, const QString& listName) {
    view.SetNotice(model.FillRead() ? QString() : ListUnreadableText(listName));
    view.SetWarning(model.LastingTrouble().isEmpty()
                        ? QString()
                        : UnreadRowsText(listName, model.LastingTrouble()));
}

ListModel::ListModel(std::vector<core::ListColumn> columns, QString keyColumn, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), keyColumn_(std::move(keyColumn)) {}

bool ListModel::Load(const db::Connection& connection, const QString& table,
                     const core::Statement& rowIds) {
    connection_ = connection;
    table_ = table;
    fillStatement_ = rowIds;
    refilledUnconfirmed_ = false;
    return fill();
}

bool ListModel::fill() {
    beginResetModel();
    listed_.clear();
    numbers_.clear();
    unreadable_.clear();
    read_.clear();
    windows_.clear();
    failedWindows_.clear();
    goneFound_ = false;
    refillWanted_ = false;
    lastingTrouble_.clear();
    reader_ = std::make_unique<core::RowReader>(columns_, keyColumn_);
    bool readWhole = false;
    {
        // One statement read to its end and let go of at once: the ids and the keys' hashes are
        // all the list keeps.
        db::Query query = connection_.Prepare(fillStatement_.sql, fillStatement_.params);
        if (query.IsValid()) {
            while (query.Next()) listed_.push_back({query.Integer(0), core::KeyHash(query.Utf8(1))});
            readWhole = query.Error().isEmpty();
        }
    }
    if (!readWhole) listed_.clear();
    listed_.shrink_to_fit();
    fillRead_ = readWhole;
    endResetModel();
    return readWhole;
}

void ListModel::Clear() {
    beginResetModel();
    listed_.clear();
    listed_.shrink_to_fit();
    numbers_.clear();
    numbers_.shrink_to_fit();
    unreadable_.clear();
    unreadable_.shrink_to_fit();
    read_.clear();
    windows_.clear();
    failedWindows_.clear();
    goneFound_ = false;
    refillWanted_ = false;
    fillRead_ = true;
    lastingTrouble_.clear();
    endResetModel();
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(listed_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size()) + 1;
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= int(listed_.size())) return {};
    if (index.column() == 0) return QString::number(numberAt(index.row()));
    return Row(index.row()).cells.value(index.column() - 1);
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return QStringLiteral("NO");
    return section <= int(columns_.size()) ? columns_[size_t(section - 1)].title : QVariant();
}

const ListRow& ListModel::Row(int row) const {
    if (row < 0 || row >= int(listed_.size())) {
        unread_ = {};
        unread_.present = false;
        return unread_;
    }
    const qint64 id = listed_[size_t(row)].id;
    auto found = read_.find(id);
    if (found == read_.end() && !unreadable(row)) {
        readWindowOf(row);
        found = read_.find(id);
    }
    if (found == read_.end()) {
        // The read failed: nothing to show for now, and no record known to act on (its empty
        // key would name another record, one stored without a code).
        unread_ = {};
        unread_.number = numberAt(row);
        unread_.present = false;
        if (unreadable(row)) {
            unread_.unreadReason = lastingTrouble_;
        } else {
            auto failed = failedWindows_.find(row / kWindow * kWindow);
            if (failed != failedWindows_.end()) unread_.unreadReason = failed->second;
        }
        return unread_;
    }
    found->second.number = numberAt(row);
    return found->second;
}

void ListModel::readWindowOf(int row) const {
    const int first = row / kWindow * kWindow;
    if (refillWanted_ || failedWindows_.count(first)) return;
    const int end = std::min(int(listed_.size()), first + kWindow);
    std::vector<Listed> wanted;  // by id
    std::vector<int> wantedRows;
    for (int r = first; r < end; ++r) {
        if (unreadable(r) || read_.count(listed_[size_t(r)].id)) continue;
        wanted.push_back(listed_[size_t(r)]);
        wantedRows.push_back(r);
    }
    if (wanted.empty()) return;

    // Rows whose ids lie close together (rows added in the list's order, a list in the table's
    // own order) are read by walking their stretch of the table; rows spread wide, each by its
    // id. Either way one statement, finished before the read returns.
    std::sort(wanted.begin(), wanted.end(),
              [](const Listed& a, const Listed& b) { return a.id < b.id; });
    const qint64 lowest = wanted.front().id, highest = wanted.back().id;
    const bool close = quint64(highest - lowest) < quint64(2 * wanted.size());
    core::Statement statement;
    if (close) {
        statement = core::RowsInIdRangeStatement(table_, lowest, highest);
    } else {
        QVariantList params;
        params.reserve(kWindow);
        for (const Listed& listed : wanted) params << listed.id;
        // Always kWindow values, the missing ones null: one statement text, prepared once.
        while (params.size() < kWindow) params << QVariant();
        statement = core::RowsByIdStatement(table_, params);
    }

    bool readWhole = false;
    int matched = 0;  // rows found as their fill listed them
    int errorCode = 0;
    QString errorWords;
    {
        db::Query query = connection_.Prepare(statement.sql, statement.params);
        if (query.IsValid()) {
            while (query.Next()) {
                const qint64 id = query.Integer(0);
                const auto listed = std::lower_bound(
                    wanted.begin(), wanted.end(), id,
                    [](const Listed& a, qint64 b) { return a.id < b; });
                if (listed == wanted.end() || listed->id != id) continue;
                // An id that went to a record added since: the listed record is gone.
                if (reader_->StoredKeyHash(query) != listed->keyHash) continue;
                ++matched;
                ListRow& read = read_[id];
                read.storedKey = reader_->StoredKey(query);
                read.cells = reader_->Cells(query);
                read.present = true;
            }
            readWhole = query.Error().isEmpty();
        }
        if (!readWhole) {
            errorCode = query.ErrorCode();
            errorWords = query.Error();
        }
    }
    if (!readWhole) {
        for (const Listed& listed : wanted) read_.erase(listed.id);
        const QString reason = core::DatabaseFailureReason(errorCode, errorWords);
        if (db::IsBrokenFileError(errorCode)) {
            // A damaged page reads no better later: its rows stay unread until the next fill,
            // and the list says so.
            markUnreadable(wantedRows, reason);
            return;
        }
        // Shown empty, and read again once the program is idle rather than at every cell asked.
        failedWindows_.emplace(first, reason);
        QMetaObject::invokeMethod(
            const_cast<ListModel*>(this), [this] { failedWindows_.clear(); }, Qt::QueuedConnection);
        return;
    }
    // A few rows of a window read in part (rows before it left the list) are no sign of it.
    const int missing = int(wanted.size()) - matched;
    if (2 * matched < int(wanted.size()) && (missing >= 8 || wanted.size() == listed_.size())) {
        // Most rows came back as other records or not at all: the table was numbered anew (or
        // most of this part of it deleted). The list fills again rather than emptying itself
        // without a word; but a refill that at once finds the same would only go round, so then
        // the rows are left unread and the list says why.
        for (const Listed& listed : wanted) read_.erase(listed.id);
        if (refilledUnconfirmed_) {
            markUnreadable(wantedRows, kRenumberedReason);
        } else {
            refillWanted_ = true;
            QMetaObject::invokeMethod(
                const_cast<ListModel*>(this), [this] { const_cast<ListModel*>(this)->refillNow(); },
                Qt::QueuedConnection);
        }
        return;
    }
    refilledUnconfirmed_ = false;
    std::vector<qint64> ids;
    ids.reserve(wanted.size());
    for (const Listed& listed : wanted) {
        ids.push_back(listed.id);
        auto [it, added] = read_.try_emplace(listed.id);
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
    windows_.push_back(std::move(ids));
    // The oldest windows are forgotten; the one just read never is.
    while (windows_.size() > size_t(kWindowsKept)) {
        for (qint64 id : windows_.front()) {
            auto it = read_.find(id);
            if (it != read_.end() && it->second.present) read_.erase(it);
        }
        windows_.pop_front();
    }
}

void ListModel::markUnreadable(const std::vector<int>& rows, const QString& reason) const {
    if (unreadable_.empty()) unreadable_.assign(listed_.size(), false);
    for (int r : rows) unreadable_[size_t(r)] = true;
    if (!lastingTrouble_.isEmpty()) return;
    lastingTrouble_ = reason;
    // Told once the program is idle: the view may be asking for cells in the middle of painting.
    QMetaObject::invokeMethod(
        const_cast<ListModel*>(this), [this] { emit const_cast<ListModel*>(this)->ReadingChanged(); },
        Qt::QueuedConnection);
}

void ListModel::refillNow() {
    if (!refillWanted_) return;  // filled meanwhile
    fill();
    refilledUnconfirmed_ = true;
    emit ReadingChanged();
}

void ListModel::FetchAll() {
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < int(listed_.size()); row += kWindow) readWindowOf(row);
        if (!refillWanted_) break;
        refillNow();
    }
    LeaveOutGoneRows();
}

void ListModel::LeaveOutGoneRows() {
    if (!goneFound_) return;
    goneFound_ = false;
    // From the last run of gone rows to the first, so that the places still to remove hold.
    int row = int(listed_.size()) - 1;
    while (row >= 0) {
        auto gone = [&](int r) {
            auto it = read_.find(listed_[size_t(r)].id);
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
    if (!numbers_.empty() || listed_.empty()) return;
    numbers_.resize(listed_.size());
    for (size_t i = 0; i < numbers_.size(); ++i) numbers_[i] = int(i) + 1;
}

void ListModel::eraseRows(int first, int last) {
    keepNumbers();
    beginRemoveRows({}, first, last);
    for (int r = first; r <= last; ++r) read_.erase(listed_[size_t(r)].id);
    listed_.erase(listed_.begin() + first, listed_.begin() + last + 1);
    numbers_.erase(numbers_.begin() + first, numbers_.begin() + last + 1);
    if (!unreadable_.empty())
        unreadable_.erase(unreadable_.begin() + first, unreadable_.begin() + last + 1);
    endRemoveRows();
}

void ListModel::RemoveRow(int row) {
    if (row < 0 || row >= int(listed_.size())) return;
    eraseRows(row, row);
}

void ListModel::RewriteRow(int row, const QStringList& cells, const QString& storedKey) {
    if (row < 0 || row >= int(listed_.size())) return;
    listed_[size_t(row)].keyHash = core::KeyHash(storedKey);
    ListRow& rewritten = read_[listed_[size_t(row)].id];
    rewritten.cells = cells;
    rewritten.storedKey = storedKey;
    rewritten.present = true;
    emit dataChanged(index(row, 0), index(row, int(columns_.size())));
}

}  // namespace forms
