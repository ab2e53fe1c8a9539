#include "core/filter_entries.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace core {
namespace {

// Gathers values once each, letter case ignored as a text column declared NOCASE compares them.
class DistinctValues {
public:
    void Add(const QVariant& value) {
        if (value.isNull()) return;
        const QString text = value.toString();
        QString folded = text;
        for (QChar& c : folded)
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
        if (seen_.contains(folded)) return;
        seen_.insert(folded);
        values_ << text;
    }
    QStringList Values() const { return values_; }

private:
    QSet<QString> seen_;
    QStringList values_;
};

// The values read around the damaged pages of the table: every row's id from the key's index,
// then a walk through the rows in id order; where the walk fails, the row it could not reach is
// skipped and the walk starts again at the next one.
ReadOutcome<FilterEntries> readAroundDamage(const db::Connection& connection, const QString& table,
                                            const QString& keyColumn, const QString& column) {
    std::vector<qint64> ids;
    {
        const Statement byKey = KeyIndexFillStatement(table, keyColumn);
        db::Query query = connection.Prepare(byKey.sql, byKey.params);
        while (query.Next()) ids.push_back(query.Integer(0));
        if (!query.IsValid() || query.ErrorCode() != 0)
            return ReadOutcome<FilterEntries>::Failure(ReadFailure::Of(query));
    }
    std::sort(ids.begin(), ids.end());
    DistinctValues values;
    QString unreadReason;
    size_t next = 0;  // the first row not read yet
    while (next < ids.size()) {
        const Statement walk = ColumnFromIdStatement(table, column, ids[next]);
        db::Query query = connection.Prepare(walk.sql, walk.params);
        while (query.Next()) {
            const qint64 id = query.Integer(0);
            while (next < ids.size() && ids[next] <= id) ++next;
            values.Add(query.Value(1));
        }
        if (query.IsValid() && query.ErrorCode() == 0) break;
        const ReadFailure failure = ReadFailure::Of(query);
        // Anything but a damaged page (the file held meanwhile) leaves the entries unread.
        if (!db::IsBrokenFileError(failure.code)) return ReadOutcome<FilterEntries>::Failure(failure);
        unreadReason = failure.Reason();
        ++next;
    }
    return ReadOutcome<FilterEntries>::Of({values.Values(), unreadReason});
}

}  // namespace

ReadOutcome<FilterEntries> ReadFilterEntries(const db::Connection& connection,
                                             const ListEntity& entity, int filterIndex) {
    const QString& column = entity.filters.at(size_t(filterIndex)).column;
    const Statement whole = FilterEntriesStatement(entity, filterIndex);
    db::Query query = connection.Prepare(whole.sql, whole.params);
    DistinctValues values;
    while (query.Next()) values.Add(query.Value(0));
    if (query.IsValid() && query.ErrorCode() == 0)
        return ReadOutcome<FilterEntries>::Of({values.Values(), QString()});
    const ReadFailure failure = ReadFailure::Of(query);
    if (!db::IsBrokenFileError(failure.code)) return ReadOutcome<FilterEntries>::Failure(failure);
    const ReadOutcome<FilterEntries> around =
        readAroundDamage(connection, entity.table, entity.keyColumn, column);
    // Nothing could be read around it either: the whole table's failure is the one to tell.
    return around.Failed() && db::IsBrokenFileError(around.Failure().code)
               ? ReadOutcome<FilterEntries>::Failure(failure)
               : around;
}

}  // namespace core
