#include "core/list_reader.h"

#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "core/connection_apart.h"
#include "core/packed_texts.h"
#include "core/read_around_damage.h"
#include "core/write_failure.h"
#include "platform/process/process.h"

namespace core {
namespace {

// Adds a key to `keys`, its length first; where it starts.
quint32 appendKeyTo(std::string& keys, QByteArrayView utf8) {
    const auto at = quint32(keys.size());
    char length[packed::kMostLengthBytes];
    keys.append(length, size_t(packed::PutLength(length, utf8.size()) - length));
    keys.append(utf8.data(), size_t(utf8.size()));
    return at;
}

// The ids and the keys a fill's statement selects, in its order, read to its end and let go of at
// once. False when it cannot be read (`failure` says why); what was read is then left in place.
// `stopped`, when given, ends the read between two rows.
bool readIdsAndKeys(const db::Connection& connection, const Statement& statement,
                    std::vector<qint64>& ids, std::vector<quint32>& keyAt, std::string& keys,
                    ReadFailure& failure, const std::atomic<bool>* stopped = nullptr) {
    db::Query query = connection.Prepare(statement.sql, statement.params);
    if (query.IsValid()) {
        while ((!stopped || !stopped->load(std::memory_order_relaxed)) && query.Next()) {
            ids.push_back(query.Integer(0));
            keyAt.push_back(appendKeyTo(keys, query.Utf8(1)));
        }
        if (query.Error().isEmpty()) return true;
    }
    failure = ReadFailure::Of(query);
    return false;
}

std::atomic<int> threadsReadingApart{0};

ApartFillWatch& apartFillWatch() {
    static ApartFillWatch watch;
    return watch;
}

}  // namespace

ApartFillWatch SetApartFillWatch(ApartFillWatch watch) {
    return std::exchange(apartFillWatch(), std::move(watch));
}

int ListReader::ThreadsReadingApart() { return threadsReadingApart.load(); }

// A fill read on a thread of its own. The thread fills what it found (from `readWhole` on) and is
// the only one to touch it until it has ended; `running` (its connection while it reads) is shared
// under the lock, so that a stop interrupts the statement and never a connection being closed.
struct ListReader::Apart {
    quint64 read = 0;
    ConnectionAccess connection;
    ListFill fill;
    std::thread worker;

    // The connection the read goes through: the one an earlier read apart of this list kept, when
    // it is still on the file at the path, else one the thread opens. One thread at a time uses
    // it: the window's thread hands it over as the thread starts and takes it back once joined.
    std::optional<db::Connection> own;

    std::mutex lock;
    std::optional<db::Connection> running;
    std::atomic<bool> stopped{false};

    bool readWhole = false;
    ReadFailure failure;
    std::vector<qint64> ids;
    std::vector<quint32> keyAt;
    std::string keys;

    void Stop() {
        const std::lock_guard<std::mutex> held(lock);
        stopped = true;
        if (running) running->Interrupt();
    }
};

ListReader::ListReader(std::vector<ListColumn> columns, QString keyColumn, QObject* parent)
    : QObject(parent), columns_(std::move(columns)), keyColumn_(std::move(keyColumn)) {
    // Another file opened by any window's read: the rows shown are read again from it.
    connect(&DatabaseFile(), &DatabaseFileNews::FileChanged, this, &ListReader::letGoRowsOfAnotherFile);
}

ListReader::~ListReader() { stopApart(); }

bool ListReader::Fill(ConnectionAccess connection, ListFill fill) {
    stopApart();
    fillsApart_ = false;
    connection_ = std::move(connection);
    fill_ = std::move(fill);
    return this->fill();
}

void ListReader::FillApart(ConnectionAccess connection, ListFill fill) {
    stopApart();
    fillsApart_ = true;
    fillApart(std::move(connection), std::move(fill));
}

void ListReader::fillApart(ConnectionAccess connection, ListFill fill) {
    fillRetry_.Stop();
    // The program's connection is first brought to the file now at the path, so that the rows
    // read apart and the rows read here later through it are of one file.
    FollowFileAtPath(*connection);
    const ApartOpening opening(*connection);
    if (!opening.Possible()) {
        // No file to open a second time (a connection not open says why through its read).
        connection_ = std::move(connection);
        fill_ = std::move(fill);
        this->fill();
        tellReadingChangedWhenIdle();
        return;
    }
    apart_ = std::make_unique<Apart>();
    Apart* apart = apart_.get();
    apart->read = ++apartReads_;
    apart->connection = std::move(connection);
    apart->fill = std::move(fill);
    // A connection opened anew reads the schema and starts with no page in its cache: a few
    // milliseconds a fill, the most a small filter costs. The one the last read kept serves while
    // it is on the file now at the path.
    if (kept_ && kept_->IsOpen() && kept_->FilePath() == opening.File() && !kept_->FileReplaced())
        apart->own = std::move(kept_);
    kept_.reset();
    // An own read: the file another program holds is waited for a moment at most, as a fill here.
    const int waitMs = OwnReads().WaitMs();
    const ApartFillWatch watch = apartFillWatch();
    ++threadsReadingApart;
    try {
        apart->worker = std::thread([this, apart, opening, waitMs, watch] {
            struct Ending {
                ~Ending() { --threadsReadingApart; }
            } ending;
            // A long read must not hold the window's thread back on a busy machine.
            platform::GiveWayToTheWindow();
            {
                if (apart->own) {
                    // The moment an own read waits for a held file may have changed since.
                    apart->own->Execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(waitMs));
                } else {
                    db::Connection opened;
                    if (opening.Open(opened, waitMs))
                        apart->own = opened;
                    else
                        apart->failure = ReadFailure::Of(opened);
                }
                if (apart->own) {
                    const db::Connection& own = *apart->own;
                    {
                        const std::lock_guard<std::mutex> held(apart->lock);
                        if (apart->stopped) return;
                        apart->running = own;
                    }
                    if (watch) watch(apart->stopped);
                    apart->readWhole = readIdsAndKeys(own, apart->fill.rowIds, apart->ids, apart->keyAt,
                                                      apart->keys, apart->failure, &apart->stopped);
                    const std::lock_guard<std::mutex> held(apart->lock);
                    apart->running.reset();
                }
            }
            if (apart->stopped) return;
            const quint64 read = apart->read;
            QMetaObject::invokeMethod(this, [this, read] { takeApart(read); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had (the process's limit of threads): the fill is read here, the window
        // standing still meanwhile, rather than not at all.
        --threadsReadingApart;
        const std::unique_ptr<Apart> unstarted = std::move(apart_);
        connection_ = std::move(unstarted->connection);
        fill_ = std::move(unstarted->fill);
        this->fill();
        tellReadingChangedWhenIdle();
    }
}

void ListReader::stopApart() {
    if (!apart_) return;
    apart_->Stop();
    apart_->worker.join();
    apart_.reset();
}

void ListReader::takeApart(quint64 read) {
    // A read stopped since, or replaced by another, is not taken.
    if (!apart_ || apart_->read != read) return;
    apart_->worker.join();
    const std::unique_ptr<Apart> done = std::move(apart_);
    connection_ = std::move(done->connection);
    fill_ = std::move(done->fill);
    readFrom_ = connection_->handle();
    // A read to its end left nothing open on the file: its connection serves the next read apart.
    if (done->readWhole) kept_ = std::move(done->own);
    if (!done->readWhole && db::IsBrokenFileError(done->failure.code)) {
        // A damaged page: read around it here, as a fill here does.
        fill();
        tellReadingChangedWhenIdle();
        return;
    }
    emit AboutToRefill();
    forgetReads();
    forgetRows();
    reader_ = std::make_unique<RowReader>(columns_, keyColumn_);
    if (done->readWhole) {
        ids_ = std::move(done->ids);
        keyAt_ = std::move(done->keyAt);
        keys_ = std::move(done->keys);
        ids_.shrink_to_fit();
        keyAt_.shrink_to_fit();
        keys_.shrink_to_fit();
    }
    fillTrouble_ = done->readWhole ? QString() : done->failure.Reason();
    if (!done->readWhole && done->failure.Busy()) {
        OwnReads().FoundHeld();
        fillRetry_.Start();
    }
    emit Refilled();
    tellReadingChangedWhenIdle();
}

bool ListReader::fill() {
    fillRetry_.Stop();
    emit AboutToRefill();
    forgetReads();
    forgetRows();
    reader_ = std::make_unique<RowReader>(columns_, keyColumn_);
    // One statement read to its end and let go of at once: the ids and the keys are all the list
    // keeps. The file is waited for only a moment: the fill is read again by itself.
    ReadFailure failure;
    bool read = false;
    {
        const OwnReadWait moment(*connection_);
        readFrom_ = connection_->handle();
        read = readIdsAndKeys(*connection_, fill_.rowIds, ids_, keyAt_, keys_, failure);
        if (!read) forgetRows();
        // The fill's statement fails on one damaged page, of the table or of the index it reads
        // through: the rows are then read around the damage, each checked as it is read.
        if (!read && db::IsBrokenFileError(failure.code)) read = fillAroundDamage(failure);
    }
    ids_.shrink_to_fit();
    keyAt_.shrink_to_fit();
    keys_.shrink_to_fit();
    fillTrouble_ = read ? QString() : failure.Reason();
    if (!read && failure.Busy()) {
        OwnReads().FoundHeld();
        fillRetry_.Start();
    }
    emit Refilled();
    return read;
}

bool ListReader::fillAroundDamage(ReadFailure& failure) {
    // Every row that meets the condition, in code order (every list is ordered by its code); a
    // row whose table page is damaged is listed by its code from the key's index, its condition
    // unknown, and shows blank.
    const Statement condition = fill_.condition.sql.isEmpty() ? Statement{QStringLiteral("1"), {}} : fill_.condition;
    ReadOutcome<RowsAroundDamage> around = ReadAroundDamage(*connection_, fill_.table, keyColumn_, condition);
    if (around.Failed()) {
        failure = around.Failure();
        return false;
    }
    for (const RowAroundDamage& row : around->rows) {
        if (row.fromTable && !row.value.toBool()) continue;
        ids_.push_back(row.id);
        keyAt_.push_back(appendKey(row.key));
    }
    // Rows damaged both ways are not in the list at all: said until the next fill.
    leftOutTrouble_ = around->RowsLost();
    return true;
}

void ListReader::forgetReads() {
    read_.clear();
    windows_.clear();
    waiting_.clear();
    askedFor_.clear();
    retry_.Stop();
    shownFirst_ = 0;
    shownLast_ = -1;
    goneFound_ = false;
    lastingTrouble_.clear();
    waitingTrouble_.clear();
    leftOutTrouble_.clear();
}

void ListReader::forgetRows() {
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
}

void ListReader::Clear() {
    stopApart();
    fillRetry_.Stop();
    emit AboutToRefill();
    forgetReads();
    forgetRows();
    fill_ = {};
    fillTrouble_.clear();
    emit Refilled();
}

quint32 ListReader::appendKey(QByteArrayView utf8) { return appendKeyTo(keys_, utf8); }

std::string_view ListReader::keyOf(int row) const {
    qsizetype length = 0;
    const char* key = packed::GetLength(keys_.data() + keyAt_[size_t(row)], &length);
    return {key, size_t(length)};
}

int ListReader::RowOfKey(const QString& storedKey) const {
    const QByteArray wanted = storedKey.toUtf8();
    const std::string_view key(wanted.constData(), size_t(wanted.size()));
    for (int row = 0; row < int(ids_.size()); ++row)
        if (keyOf(row) == key) return row;
    return -1;
}

int ListReader::rowOfNumber(int number) const {
    if (numbers_.empty()) return number >= 1 && number <= int(ids_.size()) ? number - 1 : -1;
    const auto found = std::lower_bound(numbers_.begin(), numbers_.end(), number);
    return found != numbers_.end() && *found == number ? int(found - numbers_.begin()) : -1;
}

bool ListReader::toRead(int row) const {
    return !unreadable(row) && !waiting(row) && !read_.count(NumberAt(row));
}

const ListRow* ListReader::Held(int row) const {
    if (row < 0 || row >= int(ids_.size())) return nullptr;
    const auto found = read_.find(NumberAt(row));
    return found == read_.end() ? nullptr : &found->second;
}

const ListRow& ListReader::Row(int row) {
    if (row < 0 || row >= int(ids_.size())) {
        unread_ = {};
        unread_.present = false;
        return unread_;
    }
    if (toRead(row)) readWindowOf(row);
    if (const ListRow* held = Held(row)) return *held;
    // Not read: nothing to show for now, and no record known to act on (its empty key would
    // name another record, one stored without a code).
    unread_ = {};
    unread_.number = NumberAt(row);
    unread_.present = false;
    if (unreadable(row))
        unread_.unreadReason = lastingTrouble_;
    else if (waiting(row))
        unread_.unreadReason = waitingTrouble_;
    return unread_;
}

void ListReader::ReadRows(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, int(ids_.size()) - 1);
    shownFirst_ = first;
    shownLast_ = last;
    for (int row = first; row <= last; ++row)
        if (toRead(row)) readWindowOf(row);
}

void ListReader::ReadLater(int row) {
    if (row < 0 || row >= int(ids_.size()) || !toRead(row)) return;
    askedFor_.insert(NumberAt(row));
    if (readAskedPending_) return;
    readAskedPending_ = true;
    QMetaObject::invokeMethod(this, &ListReader::readRowsAskedFor, Qt::QueuedConnection);
}

void ListReader::readRowsAskedFor() {
    readAskedPending_ = false;
    std::vector<int> rows;
    for (int number : askedFor_)
        if (const int row = rowOfNumber(number); row >= 0) rows.push_back(row);
    askedFor_.clear();
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        if (toRead(row)) readWindowOf(row);
}

namespace {

// Whether `read` is the handle `now` is, or both are none: rows read through it are of the file
// open now.
bool sameHandle(const std::weak_ptr<db::Handle>& read, const std::shared_ptr<db::Handle>& now) {
    return !read.owner_before(now) && !now.owner_before(read);
}

}  // namespace

void ListReader::letGoRowsOfAnotherFile() {
    const std::shared_ptr<db::Handle> now = connection_->handle();
    if (sameHandle(readFrom_, now)) return;
    readFrom_ = now;
    kept_.reset();  // on the file put aside: the next read apart opens the file now at the path
    if (read_.empty() && unreadable_.empty() && lastingTrouble_.isEmpty()) return;
    // The fill stands (the rows, their order and numbers); each row is read again from the file
    // open now, found there by its key as when another desk changed it. A row not there any more
    // leaves the list; one that cannot be read (the file held, a damaged page) says so.
    read_.clear();
    windows_.clear();
    askedFor_.clear();
    unreadable_.clear();
    lastingTrouble_.clear();
    goneFound_ = false;
    ++newFileReads_;
    if (!ids_.empty()) emit RowsRead(0, int(ids_.size()) - 1);
    tellReadingChangedWhenIdle();
}

void ListReader::readWindowOf(int row) {
    // A file another program holds is waited for a moment at most, and not at all soon after
    // another own read found it held: the window then waits with the rows already waiting. The
    // file read is the one now at the path; rows read from one put aside are read again.
    const OwnReadWait moment(*connection_);
    letGoRowsOfAnotherFile();
    const int first = row / kWindow * kWindow;
    const int end = std::min(int(ids_.size()), first + kWindow);
    std::vector<int> rows;
    for (int r = first; r < end; ++r)
        if (toRead(r)) rows.push_back(r);
    if (rows.empty()) return;
    std::vector<int> numbersRead;
    readSplitting(rows, numbersRead, false);
    // The rows read, found gone or found unreadable; those that wait are told once read.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return waiting(r); }), rows.end());
    tellRowsRead(std::move(rows));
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

void ListReader::tellRowsRead(std::vector<int> rows) {
    // A run of rows at a time.
    std::sort(rows.begin(), rows.end());
    for (size_t i = 0; i < rows.size();) {
        size_t last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) ++last;
        emit RowsRead(rows[i], rows[last]);
        i = last + 1;
    }
}

void ListReader::readSplitting(std::vector<int> rows, std::vector<int>& numbersRead, bool damaged) {
    std::vector<Found> found;
    std::vector<int> gone;
    ReadFailure failure;
    if (readPart(rows, found, gone, failure, damaged)) {
        for (Found& f : found) {
            ids_[size_t(f.row)] = f.id;
            const int number = NumberAt(f.row);
            ListRow& read = read_[number];
            read.number = number;
            read.storedKey = std::move(f.storedKey);
            read.cells = std::move(f.cells);
            read.present = true;
            read.unreadReason.clear();
            numbersRead.push_back(number);
        }
        for (int r : gone) {
            const int number = NumberAt(r);
            ListRow& read = read_[number];
            read = {};
            read.number = number;
            read.present = false;
            numbersRead.push_back(number);
        }
        if (!gone.empty()) leaveOutGoneRowsWhenIdle();
        return;
    }
    const QString reason = failure.Reason();
    // Only a file another program holds is read again by itself. Any other failure lasts until
    // the next fill: a table renamed or a column dropped by another program stays so, and
    // reading it again every second would only say "again" for good.
    if (failure.Busy()) {
        OwnReads().FoundHeld();
        markWaiting(rows, reason);
        return;
    }
    if (rows.size() == 1 || !db::IsBrokenFileError(failure.code)) {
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

bool ListReader::readPart(const std::vector<int>& rows, std::vector<Found>& found,
                          std::vector<int>& gone, ReadFailure& failure, bool damaged) {
    auto failed = [&failure](const db::Query& query) {
        failure = ReadFailure::Of(query);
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
    Statement statement;
    if (!damaged && quint64(highest - lowest) < quint64(2 * byId.size())) {
        statement = RowsInIdRangeStatement(fill_.table, lowest, highest);
    } else {
        QVariantList params;
        params.reserve(kWindow);
        for (const auto& [id, row] : byId) params << id;
        // Always kWindow values, the missing ones null: one statement text, prepared once.
        while (params.size() < kWindow) params << QVariant();
        statement = RowsByIdStatement(fill_.table, params);
    }
    std::vector<char> matched(byId.size(), 0);
    {
        db::Query query = connection_->Prepare(statement.sql, statement.params);
        int keyIndex = -1;
        bool first = true;
        while (query.Next()) {
            // Each statement's own places of the columns: another program may have dropped one.
            if (std::exchange(first, false)) {
                keyIndex = query.ColumnIndex(keyColumn_);
                reader_->Resolve(query);
            }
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
        const Statement lookUp = RowsByKeyStatement(fill_.table, keyColumn_, keys);
        db::Query query = connection_->Prepare(lookUp.sql, lookUp.params);
        int keyIndex = -1;
        bool first = true;
        while (query.Next()) {
            if (std::exchange(first, false)) {
                keyIndex = query.ColumnIndex(keyColumn_);
                reader_->Resolve(query);
            }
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

void ListReader::tellReadingChangedWhenIdle() {
    if (tellPending_) return;
    tellPending_ = true;
    // Told once the program is idle: a view may be asking for cells in the middle of painting.
    QMetaObject::invokeMethod(
        this,
        [this] {
            tellPending_ = false;
            emit ReadingChanged();
        },
        Qt::QueuedConnection);
}

void ListReader::leaveOutGoneRowsWhenIdle() {
    goneFound_ = true;
    if (leavePending_) return;
    leavePending_ = true;
    // Not now: a view may be asking for cells in the middle of painting.
    QMetaObject::invokeMethod(
        this,
        [this] {
            leavePending_ = false;
            LeaveOutGoneRows();
        },
        Qt::QueuedConnection);
}

void ListReader::markUnreadable(const std::vector<int>& rows, const QString& reason) {
    if (unreadable_.empty()) unreadable_.assign(ids_.size(), false);
    for (int r : rows) unreadable_[size_t(r)] = true;
    if (!lastingTrouble_.isEmpty()) return;
    lastingTrouble_ = reason;
    tellReadingChangedWhenIdle();
}

void ListReader::markWaiting(const std::vector<int>& rows, const QString& reason) {
    for (int r : rows) waiting_.insert(NumberAt(r));
    // Later, not now: a view may be asking for cells in the middle of painting, and a file in
    // use is given a moment.
    retry_.Start();
    if (waitingTrouble_ == reason) return;
    waitingTrouble_ = reason;
    tellReadingChangedWhenIdle();
}

void ListReader::readWaitingRows() {
    if (waiting_.empty()) return;
    std::vector<int> rows;  // the places of the rows waiting that are still in the list
    for (int number : waiting_)
        if (const int row = rowOfNumber(number); row >= 0) rows.push_back(row);
    waiting_.clear();
    std::sort(rows.begin(), rows.end());
    // Only the rows a view shows are read again, the pass waiting one moment in all (OwnReads).
    // Each window tells the views of its rows as it is read, so that rows read and let go again
    // at once (more windows waited than the list keeps) are told too: a view showing them asks
    // for them anew.
    for (int r : rows)
        if (r >= shownFirst_ && r <= shownLast_ && toRead(r)) readWindowOf(r);
    // The others, out of sight, are let go: not read, waiting no more. A view that shows them
    // after all asks for them, and they are read as any row not read.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return !toRead(r); }), rows.end());
    tellRowsRead(std::move(rows));
    if (waiting_.empty()) waitingTrouble_.clear();
    emit ReadingChanged();
}

void ListReader::ReadAll() {
    for (int row = 0; row < int(ids_.size()); row += kWindow) readWindowOf(row);
    LeaveOutGoneRows();
}

void ListReader::LeaveOutGoneRows() {
    if (!goneFound_) return;
    goneFound_ = false;
    auto gone = [&](int r) {
        auto it = read_.find(NumberAt(r));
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

void ListReader::keepNumbers() {
    if (!numbers_.empty() || ids_.empty()) return;
    numbers_.resize(ids_.size());
    for (size_t i = 0; i < numbers_.size(); ++i) numbers_[i] = int(i) + 1;
}

void ListReader::eraseRows(int first, int last) {
    keepNumbers();
    emit RowsAboutToLeave(first, last);
    for (int r = first; r <= last; ++r) {
        read_.erase(NumberAt(r));
        waiting_.erase(NumberAt(r));
        askedFor_.erase(NumberAt(r));
    }
    // The keys of the rows removed stay in keys_ unused until the next fill.
    ids_.erase(ids_.begin() + first, ids_.begin() + last + 1);
    keyAt_.erase(keyAt_.begin() + first, keyAt_.begin() + last + 1);
    numbers_.erase(numbers_.begin() + first, numbers_.begin() + last + 1);
    if (!unreadable_.empty())
        unreadable_.erase(unreadable_.begin() + first, unreadable_.begin() + last + 1);
    emit RowsLeft();
}

void ListReader::RemoveRow(int row) {
    if (row < 0 || row >= int(ids_.size())) return;
    eraseRows(row, row);
}

void ListReader::RewriteRow(int row, const QStringList& cells, const QString& storedKey) {
    if (row < 0 || row >= int(ids_.size())) return;
    keyAt_[size_t(row)] = appendKey(QByteArrayView(storedKey.toUtf8()));
    const int number = NumberAt(row);
    waiting_.erase(number);
    ListRow& rewritten = read_[number];
    rewritten.number = number;
    rewritten.cells = cells;
    rewritten.storedKey = storedKey;
    rewritten.present = true;
    rewritten.unreadReason.clear();
    emit RowsRead(row, row);
}

}  // namespace core
