#include "core/read_around_damage.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_set>

#include "core/code_rule.h"
#include "core/list_query.h"

namespace core {
namespace {

constexpr qint64 kLowestId = std::numeric_limits<qint64>::min();
constexpr qint64 kHighestId = std::numeric_limits<qint64>::max();

}  // namespace

int CompareKeys(QByteArrayView a, QByteArrayView b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        // Byte by byte: only A to Z fold, and no byte of a longer UTF-8 sequence is among them.
        const char16_t x = FoldCodeCharacter(static_cast<unsigned char>(a[i]));
        const char16_t y = FoldCodeCharacter(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

bool keyOrder(const RowAroundDamage& a, const RowAroundDamage& b) {
    const int byKey = CompareKeys(a.key, b.key);
    return byKey != 0 ? byKey < 0 : a.id < b.id;
}

class DamageReader {
public:
    DamageReader(const db::Connection& connection, const QString& table, const QString& keyColumn,
                 const Statement& value)
        : connection_(connection),
          table_(CheckedName(table)),
          key_(keyColumn.isEmpty() ? QStringLiteral("NULL") : CheckedName(keyColumn)),
          value_(value.sql.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("(%1)").arg(value.sql)),
          valueParams_(value.params),
          withIndex_(!keyColumn.isEmpty()) {}

    ReadOutcome<RowsAroundDamage> Read() {
        if (!walkTable() || (withIndex_ && !walkIndex()) || !lookUpIndexOnlyRows())
            return ReadOutcome<RowsAroundDamage>::Failure(*failure_);
        std::vector<RowAroundDamage>& rows = result_.rows;
        rows.reserve(tableRows_.size() + indexOnly_.size());
        std::move(tableRows_.begin(), tableRows_.end(), std::back_inserter(rows));
        std::move(indexOnly_.begin(), indexOnly_.end(), std::back_inserter(rows));
        // Damage that left nothing readable either way is no empty table; a table walked whole
        // that holds no rows is one, whatever its index.
        if (rows.empty() && !result_.tableTrouble.isEmpty())
            return ReadOutcome<RowsAroundDamage>::Failure(*firstDamage_);
        std::stable_sort(rows.begin(), rows.end(), keyOrder);
        return ReadOutcome<RowsAroundDamage>::Of(std::move(result_));
    }

private:
    enum class Ended { Whole, Damaged, Failed };

    // How a statement ended: read to its end, stopped by damage (noted), or by anything else
    // (kept as the failure of the whole read).
    Ended ended(const db::Query& query, QString* trouble) {
        if (query.IsValid() && query.ErrorCode() == 0) return Ended::Whole;
        const ReadFailure failure = ReadFailure::Of(query);
        if (!db::IsBrokenFileError(failure.code)) {
            failure_ = failure;
            return Ended::Failed;
        }
        if (!firstDamage_) firstDamage_ = failure;
        if (trouble->isEmpty()) *trouble = failure.Reason();
        return Ended::Damaged;
    }

    RowAroundDamage rowOf(const db::Query& query) {
        const QByteArrayView key = query.Utf8(1);
        return {query.Integer(0), QByteArray(key.data(), key.size()), query.Value(2), true};
    }

    // The table in id order, each stretch a walk can read, from the lowest id on.
    bool walkTable() {
        const QString sql = QStringLiteral("SELECT rowid, %2, %3 FROM %1 NOT INDEXED WHERE rowid >= ? ORDER BY rowid")
                                .arg(table_, key_, value_);
        qint64 from = kLowestId;
        for (;;) {
            std::optional<qint64> last;
            {
                db::Query walk = connection_.Prepare(sql, valueParams_ + QVariantList{from});
                while (walk.Next()) {
                    tableRows_.push_back(rowOf(walk));
                    last = tableRows_.back().id;
                }
                const Ended how = ended(walk, &result_.tableTrouble);
                if (how == Ended::Whole) return true;
                if (how == Ended::Failed) return false;
            }
            // Past the last row read; a walk that read nothing passes the row it began at.
            const qint64 reached = last.value_or(from);
            if (reached == kHighestId) return true;
            std::optional<qint64> next;
            if (!nextReachable(reached + 1, &next)) return false;
            if (!next) return true;
            from = *next;
        }
    }

    enum class Probe { Row, End, Damaged, Failed };

    // Where a search for the first row at or after `from` ends.
    Probe probe(qint64 from, qint64* id) {
        // One statement text, taken again from the connection's cache each time.
        db::Query probe = connection_.Prepare(
            QStringLiteral("SELECT rowid FROM %1 NOT INDEXED WHERE rowid >= ? ORDER BY rowid LIMIT 1").arg(table_),
            {from});
        if (probe.Next()) {
            *id = probe.Integer(0);
            return Probe::Row;
        }
        switch (ended(probe, &result_.tableTrouble)) {
            case Ended::Whole: return Probe::End;
            case Ended::Damaged: return Probe::Damaged;
            case Ended::Failed: break;
        }
        return Probe::Failed;
    }

    // The first row at or after `from` that a search reaches without meeting a damaged page, or
    // none. A search from inside a damaged stretch fails; one past it reaches the row after it.
    // The stretch's end is found by widening steps, then halving them. False on a failure.
    bool nextReachable(qint64 from, std::optional<qint64>* next) {
        qint64 id = 0;
        auto settle = [&](Probe p) {
            if (p == Probe::Row) *next = id;
            return p != Probe::Failed;
        };
        Probe p = probe(from, &id);
        if (p != Probe::Damaged) return settle(p);
        qint64 damaged = from, step = 1, reachable = from;
        for (;;) {
            reachable = damaged > kHighestId - step ? kHighestId : damaged + step;
            p = probe(reachable, &id);
            if (p == Probe::Failed) return false;
            if (p != Probe::Damaged) break;
            if (reachable == kHighestId) return true;  // damaged to the end
            damaged = reachable;
            if (step < (qint64(1) << 61)) step *= 2;
        }
        while (quint64(reachable) - quint64(damaged) > 1) {
            const qint64 middle = damaged + qint64((quint64(reachable) - quint64(damaged)) / 2);
            qint64 found = 0;
            const Probe m = probe(middle, &found);
            if (m == Probe::Failed) return false;
            if (m == Probe::Damaged) {
                damaged = middle;
            } else {
                reachable = middle;
                p = m;
                id = found;
            }
        }
        return settle(p);
    }

    // The key's index in key order; where it is damaged, on from the next key the table gave.
    bool walkIndex() {
        std::vector<QByteArray> stones;
        stones.reserve(tableRows_.size());
        for (const RowAroundDamage& row : tableRows_) stones.push_back(row.key);
        std::sort(stones.begin(), stones.end(),
                  [](const QByteArray& a, const QByteArray& b) { return CompareKeys(a, b) < 0; });
        const QString whole = QStringLiteral("SELECT rowid, %2 FROM %1 ORDER BY %2").arg(table_, key_);
        // A key given as bytes is read as the text those bytes spell.
        const QString from =
            QStringLiteral("SELECT rowid, %2 FROM %1 WHERE %2 >= CAST(? AS TEXT) ORDER BY %2").arg(table_, key_);
        std::optional<size_t> tried;  // the stone the last walk began at; none for the first
        size_t stone = 0;
        for (;;) {
            std::optional<QByteArray> last;
            {
                db::Query walk = tried ? connection_.Prepare(from, {stones[*tried]}) : connection_.Prepare(whole);
                while (walk.Next()) {
                    const qint64 id = walk.Integer(0);
                    const QByteArrayView key = walk.Utf8(1);
                    last = QByteArray(key.data(), key.size());
                    if (indexIds_.insert(id).second) indexRows_.push_back({id, *last, QVariant(), false});
                }
                const Ended how = ended(walk, &result_.indexTrouble);
                if (how == Ended::Whole) return true;
                if (how == Ended::Failed) return false;
            }
            if (last)
                while (stone < stones.size() && CompareKeys(stones[stone], *last) <= 0) ++stone;
            if (tried) stone = std::max(stone, *tried + 1);
            if (stone >= stones.size()) return true;
            tried = stone;
        }
    }

    // The rows the index gave that the table's walk did not reach: each looked up by its id, so
    // that a good stretch the walk stepped over is read after all. Those whose page is damaged
    // are known by their id and key alone. With a table walked whole, such an entry names no row.
    bool lookUpIndexOnlyRows() {
        if (result_.tableTrouble.isEmpty()) return true;
        std::unordered_set<qint64> inTable;
        for (const RowAroundDamage& row : tableRows_) inTable.insert(row.id);
        const QString sql = QStringLiteral("SELECT rowid, %2, %3 FROM %1 NOT INDEXED WHERE rowid = ?")
                                .arg(table_, key_, value_);
        for (RowAroundDamage& listed : indexRows_) {
            if (inTable.count(listed.id)) continue;
            db::Query one = connection_.Prepare(sql, valueParams_ + QVariantList{listed.id});
            if (one.Next()) {
                tableRows_.push_back(rowOf(one));
                continue;
            }
            if (ended(one, &result_.tableTrouble) == Ended::Failed) return false;
            indexOnly_.push_back(std::move(listed));
        }
        return true;
    }

    const db::Connection& connection_;
    const QString table_, key_, value_;
    const QVariantList valueParams_;
    const bool withIndex_;
    std::vector<RowAroundDamage> tableRows_, indexRows_, indexOnly_;
    std::unordered_set<qint64> indexIds_;
    RowsAroundDamage result_;
    std::optional<ReadFailure> failure_, firstDamage_;
};

}  // namespace

ReadOutcome<RowsAroundDamage> ReadAroundDamage(const db::Connection& connection, const QString& table,
                                               const QString& keyColumn, const Statement& value) {
    return DamageReader(connection, table, keyColumn, value).Read();
}

}  // namespace core
