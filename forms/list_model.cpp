#include "forms/list_model.h"

#include <QMetaObject>
#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "core/write_failure.h"
#include "forms/packed_texts.h"
#include "forms/report_list.h"

namespace forms {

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

QString WaitingRowsText(const QString& listName, const QString& reason) {
    return QStringLiteral("Data ") + listName +
           QStringLiteral(" pada baris yang kosong belum bisa dibaca, dibaca lagi otomatis "
                          "sebentar lagi. Sebab: ") +
           reason + QStringLiteral("   ");
}

void ShowReading(ReportView& view, const ListModel& model, const QString& listName) {
    view.SetNotice(model.FillRead() ? QString() : ListUnreadableText(listName));
    QStringList lines;
    if (!model.LastingTrouble().isEmpty()) lines << UnreadRowsText(listName, model.LastingTrouble());
    if (!model.WaitingTrouble().isEmpty()) lines << WaitingRowsText(listName, model.WaitingTrouble());
    view.SetWarning(lines.join(QLatin1Char('\n')));
}

ListModel::ListModel(std::vector<core::ListColumn> columns, QString keyColumn, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), keyColumn_(std::move(keyColumn)) {
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryAfterMs);
    connect(&retry_, &QTimer::timeout, this, &ListModel::readWaitingRows);
}

bool ListModel::Load(const db::Connection& connection, const QString& table,
                     const core::Statement& rowIds) {
    connection_ = connection;
    table_ = table;
    beginResetModel();
    forgetReads();
    ids_.clear();
    keyAt_.clear();
    keys_.clear();
    numbers_.clear();
    unreadable_.clear();
    reader_ = std::make_unique<core::RowReader>(columns_, keyColumn_);
    bool readWhole = false;
    {
        // One statement read to its end and let go of at once: the ids and the keys are all the
        // list keeps.
        db::Query query = connection_.Prepare(rowIds.sql, rowIds.params);
        if (query.IsValid()) {
            while (query.Next()) {
                ids_.push_back(query.Integer(0));
                keyAt_.push_back(appendKey(query.Utf8(1)));
            }
            readWhole = query.Error().isEmpty();
        }
    }
    if (!readWhole) {
        ids_.clear();
        keyAt_.clear();
        keys_.clear();
    }
    ids_.shrink_to_fit();
    keyAt_.shrink_to_fit();
    keys_.shrink_to_fit();
    fillRead_ = readWhole;
    endResetModel();
    return readWhole;
}

void ListModel::forgetReads() {
    read_.clear();
    windows_.clear();
    waiting_.clear();
    retry_.stop();
    goneFound_ = false;
    lastingTrouble_.clear();
    waitingTrouble_.clear();
}

void ListModel::Clear() {
    beginResetModel();
    forgetReads();
    ids_.clear();
    ids_.shrink_to_fit();
    keyAt_.clear();
    keyAt_.shrink_to_fit();
    keys_.clear();
    keys_.shrink_to_fit();
    numbers_.clear();
    numbers_.shrink_to_fit();
    unreadable_.clear();
    unreadable_.shrink_to_fit();
    fillRead_ = true;
    endResetModel();
}

quint32 ListModel::appendKey(QByteArrayView utf8) {
    const auto at = quint32(keys_.size());
    char length[packed::kMostLengthBytes];
    keys_.append(length, size_t(packed::PutLength(length, utf8.size()) - length));
    keys_.append(utf8.data(), size_t(utf8.size()));
    return at;
}

std::string_view ListModel::keyOf(int row) const {
    qsizetype length = 0;
    const char* key = packed::GetLength(keys_.data() + keyAt_[size_t(row)], &length);
    return {key, size_t(length)};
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

int ListModel::rowOfNumber(int number) const {
    if (numbers_.empty()) return number >= 1 && number <= int(ids_.size()) ? number - 1 : -1;
    const auto found = std::lower_bound(numbers_.begin(), numbers_.end(), number);
    return found != numbers_.end() && *found == number ? int(found - numbers_.begin()) : -1;
}

const ListRow& ListModel::Row(int row) const {
    if (row < 0 || row >= int(ids_.size())) {
        unread_ = {};
        unread_.present = false;
        return unread_;
    }
    const int number = numberAt(row);
    auto found = read_.find(number);
    if (found == read_.end() && !unreadable(row) && !waiting(row)) {
        // While rows wait for the file another program holds, a window scrolled to waits only
        // a moment too, and then waits with them: the program is not held up at every window.
        std::optional<db::ShortBusyWait> wait;
        if (!waiting_.empty()) wait.emplace(connection_, kRetryWaitMs);
        readWindowOf(row);
        found = read_.find(number);
    }
    if (found == read_.end()) {
        // Not read: nothing to show for now, and no record known to act on (its empty key would
        // name another record, one stored without a code).
        unread_ = {};
        unread_.number = number;
        unread_.present = false;
        if (unreadable(row))
            unread_.unreadReason = lastingTrouble_;
        else if (waiting(row))
            unread_.unreadReason = waitingTrouble_;
        return unread_;
    }
    return found->second;
}

void ListModel::readWindowOf(int row) const {
    const int first = row / kWindow * kWindow;
    const int end = std::min(int(ids_.size()), first + kWindow);
    std::vector<int> rows;
    for (int r = first; r < end; ++r)
        if (!unreadable(r) && !waiting(r) && !read_.count(numberAt(r))) rows.push_back(r);
    if (rows.empty()) return;
    std::vector<int> numbersRead;
    readSplitting(std::move(rows), numbersRead, false);
    if (numbersRead.empty()) return;
    windows_.push_back(std::move(numbersRead));
    // The oldest windows are forgotten; the one just read never is. A row found gone stays
    // known as gone until it leaves the list.
    while (windows_.size() > size_t(kWindowsKept)) {
        for (int number : windows_.front()) {
            auto it = read_.find(number);
            if (it != read_.end() && it->second.present) read_.erase(it);
        }
        windows_.pop_front();
    }
}

void ListModel::readSplitting(std::vector<int> rows, std::vector<int>& numbersRead,
                              bool damaged) const {
    std::vector<Found> found;
    std::vector<int> gone;
    Failure failure;
    if (readPart(rows, found, gone, failure, damaged)) {
        for (Found& f : found) {
            ids_[size_t(f.row)] = f.id;
            const int number = numberAt(f.row);
            ListRow& read = read_[number];
            read.number = number;
            read.storedKey = std::move(f.storedKey);
            read.cells = std::move(f.cells);
            read.present = true;
            read.unreadReason.clear();
            numbersRead.push_back(number);
        }
        for (int r : gone) {
            const int number = numberAt(r);
            ListRow& read = read_[number];
            read = {};
            read.number = number;
            read.present = false;
            numbersRead.push_back(number);
        }
        if (!gone.empty() && !goneFound_) {
            goneFound_ = true;
            // Not now: the view may be asking for cells in the middle of painting.
            QMetaObject::invokeMethod(
                const_cast<ListModel*>(this),
                [this] { const_cast<ListModel*>(this)->LeaveOutGoneRows(); }, Qt::QueuedConnection);
        }
        return;
    }
    const QString reason = core::DatabaseFailureReason(failure.code, failure.words);
    if (!db::IsBrokenFileError(failure.code)) {
        markWaiting(rows, reason);
        return;
    }
    if (rows.size() == 1) {
        markUnreadable(rows, reason);
        return;
    }
    // A damaged page: each half on its own, in id order so that each half is a stretch of the
    // table of its own, until the rows that cannot be read are found one by one. Only a damaged
    // file pays for it.
    std::sort(rows.begin(), rows.end(), [this](int a, int b) { return ids_[size_t(a)] < ids_[size_t(b)]; });
    const auto half = rows.begin() + std::ptrdiff_t(rows.size() / 2);
    std::vector<int> lower(rows.begin(), half), upper(half, rows.end());
    readSplitting(std::move(lower), numbersRead, true);
    readSplitting(std::move(upper), numbersRead, true);
}

bool ListModel::readPart(const std::vector<int>& rows, std::vector<Found>& found,
                         std::vector<int>& gone, Failure& failure, bool damaged) const {
    auto failed = [&failure](const db::Query& query) {
        failure = {query.ErrorCode(), query.Error()};
        return false;
    };

    // By the ids. Rows whose ids lie close together (rows added in the list's order, a list in
    // the table's own order) are read by walking their stretch of the table; rows spread wide,
    // each by its id. So are the rows of a damaged file: a walk reads a row past its stretch,
    // and that one may lie on the damaged page.
    std::vector<std::pair<qint64, int>> byId;  // id, row
    byId.reserve(rows.size());
    for (int r : rows) byId.emplace_back(ids_[size_t(r)], r);
    std::sort(byId.begin(), byId.end());
    const qint64 lowest = byId.front().first, highest = byId.back().first;
    core::Statement statement;
    if (!damaged && quint64(highest - lowest) < quint64(2 * byId.size())) {
        statement = core::RowsInIdRangeStatement(table_, lowest, highest);
    } else {
        QVariantList params;
        params.reserve(kWindow);
        for (const auto& [id, row] : byId) params << id;
        // Always kWindow values, the missing ones null: one statement text, prepared once.
        while (params.size() < kWindow) params << QVariant();
        statement = core::RowsByIdStatement(table_, params);
    }
    std::vector<char> matched(byId.size(), 0);
    {
        db::Query query = connection_.Prepare(statement.sql, statement.params);
        int keyIndex = -1;
        while (query.Next()) {
            if (keyIndex < 0) keyIndex = query.ColumnIndex(keyColumn_);
            const qint64 id = query.Integer(0);
            auto listed = std::lower_bound(byId.begin(), byId.end(), std::make_pair(id, INT_MIN));
            const QByteArrayView stored = query.Utf8(keyIndex);
            for (; listed != byId.end() && listed->first == id; ++listed) {
                const size_t i = size_t(listed - byId.begin());
                // An id that went to another record (a record added since, a file numbered
                // anew) is looked up below by the key.
                if (matched[i] || keyOf(listed->second) != std::string_view(stored.data(), size_t(stored.size())))
                    continue;
                matched[i] = 1;
                found.push_back({listed->second, id, reader_->StoredKey(query), reader_->Cells(query)});
                break;
            }
        }
        if (!query.IsValid() || !query.Error().isEmpty()) return failed(query);
    }

    // By the keys, the rows whose ids hold another record or none, in one statement.
    std::unordered_multimap<std::string_view, int> byKey;  // key as stored, row
    QVariantList keys;
    keys.reserve(kWindow);
    for (size_t i = 0; i < byId.size(); ++i) {
        if (matched[i]) continue;
        const std::string_view key = keyOf(byId[i].second);
        byKey.emplace(key, byId[i].second);
        // The bytes as stored, not a text made of them: a key that is not whole UTF-8 (written by
        // another program) would come back altered and find nothing.
        keys << QByteArray(key.data(), qsizetype(key.size()));
    }
    if (byKey.empty()) return true;
    while (keys.size() < kWindow) keys << QVariant();
    // A record already found is no other row's (a table whose codes are not yet its key may hold
    // one code twice).
    std::unordered_set<qint64> idsFound;
    for (const Found& f : found) idsFound.insert(f.id);
    {
        const core::Statement lookUp = core::RowsByKeyStatement(table_, keyColumn_, keys);
        db::Query query = connection_.Prepare(lookUp.sql, lookUp.params);
        int keyIndex = -1;
        while (query.Next()) {
            if (keyIndex < 0) keyIndex = query.ColumnIndex(keyColumn_);
            const QByteArrayView stored = query.Utf8(keyIndex);
            // The key compares as the table declares it (letter case ignored): only the same
            // key exactly as stored is the row's record; another is another code.
            const auto listed = byKey.find(std::string_view(stored.data(), size_t(stored.size())));
            const qint64 id = query.Integer(0);
            if (listed == byKey.end() || idsFound.count(id)) continue;
            idsFound.insert(id);
            found.push_back({listed->second, id, reader_->StoredKey(query), reader_->Cells(query)});
            byKey.erase(listed);
        }
        if (!query.IsValid() || !query.Error().isEmpty()) return failed(query);
    }
    // Found nowhere: gone.
    for (const auto& [key, row] : byKey) gone.push_back(row);
    return true;
}

void ListModel::tellReadingChangedWhenIdle() const {
    if (tellPending_) return;
    tellPending_ = true;
    // Told once the program is idle: the view may be asking for cells in the middle of painting.
    QMetaObject::invokeMethod(
        const_cast<ListModel*>(this),
        [this] {
            tellPending_ = false;
            emit const_cast<ListModel*>(this)->ReadingChanged();
        },
        Qt::QueuedConnection);
}

void ListModel::markUnreadable(const std::vector<int>& rows, const QString& reason) const {
    if (unreadable_.empty()) unreadable_.assign(ids_.size(), false);
    for (int r : rows) unreadable_[size_t(r)] = true;
    if (!lastingTrouble_.isEmpty()) return;
    lastingTrouble_ = reason;
    tellReadingChangedWhenIdle();
}

void ListModel::markWaiting(const std::vector<int>& rows, const QString& reason) const {
    for (int r : rows) waiting_.insert(numberAt(r));
    // A timer, not now: the view may be asking for cells in the middle of painting, and a file
    // in use is given a moment.
    if (!retry_.isActive()) retry_.start();
    if (waitingTrouble_ == reason) return;
    waitingTrouble_ = reason;
    tellReadingChangedWhenIdle();
}

void ListModel::readWaitingRows() {
    if (waiting_.empty()) return;
    std::vector<int> rows;  // the places of the rows waiting that are still in the list
    for (int number : waiting_)
        if (const int row = rowOfNumber(number); row >= 0) rows.push_back(row);
    waiting_.clear();
    std::sort(rows.begin(), rows.end());
    {
        // This read waits only a moment for the file: while another program holds it, the
        // program stays usable between the tries.
        const db::ShortBusyWait wait(connection_, kRetryWaitMs);
        for (int r : rows)
            if (!unreadable(r) && !waiting(r) && !read_.count(numberAt(r))) readWindowOf(r);
    }
    // The views are told of every row that waits no longer, a run of rows at a time: rows read,
    // found gone or found unreadable, and also rows read and let go again at once when more
    // windows waited than the list keeps (a view showing them asks for them anew).
    auto waitedNoLonger = [this](int r) { return !waiting(r); };
    for (size_t i = 0; i < rows.size();) {
        if (!waitedNoLonger(rows[i])) {
            ++i;
            continue;
        }
        size_t last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1 &&
               waitedNoLonger(rows[last + 1]))
            ++last;
        emit dataChanged(index(rows[i], 0), index(rows[last], int(columns_.size())));
        i = last + 1;
    }
    if (waiting_.empty()) waitingTrouble_.clear();
    emit ReadingChanged();
}

void ListModel::FetchAll() {
    for (int row = 0; row < int(ids_.size()); row += kWindow) readWindowOf(row);
    LeaveOutGoneRows();
}

void ListModel::LeaveOutGoneRows() {
    if (!goneFound_) return;
    goneFound_ = false;
    auto gone = [&](int r) {
        auto it = read_.find(numberAt(r));
        return it != read_.end() && !it->second.present;
    };
    // From the last run of gone rows to the first, so that the places still to remove hold.
    int row = int(ids_.size()) - 1;
    while (row >= 0) {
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
    for (int r = first; r <= last; ++r) {
        read_.erase(numberAt(r));
        waiting_.erase(numberAt(r));
    }
    // The keys of the rows removed stay in keys_ unused until the next fill.
    ids_.erase(ids_.begin() + first, ids_.begin() + last + 1);
    keyAt_.erase(keyAt_.begin() + first, keyAt_.begin() + last + 1);
    numbers_.erase(numbers_.begin() + first, numbers_.begin() + last + 1);
    if (!unreadable_.empty())
        unreadable_.erase(unreadable_.begin() + first, unreadable_.begin() + last + 1);
    endRemoveRows();
}

void ListModel::RemoveRow(int row) {
    if (row < 0 || row >= int(ids_.size())) return;
    eraseRows(row, row);
}

void ListModel::RewriteRow(int row, const QStringList& cells, const QString& storedKey) {
    if (row < 0 || row >= int(ids_.size())) return;
    keyAt_[size_t(row)] = appendKey(QByteArrayView(storedKey.toUtf8()));
    const int number = numberAt(row);
    waiting_.erase(number);
    ListRow& rewritten = read_[number];
    rewritten.number = number;
    rewritten.cells = cells;
    rewritten.storedKey = storedKey;
    rewritten.present = true;
    rewritten.unreadReason.clear();
    emit dataChanged(index(row, 0), index(row, int(columns_.size())));
}

}  // namespace forms
