#include "core/filter_entries.h"

#include <QSet>

#include "core/code_rule.h"
#include "core/read_around_damage.h"

namespace core {
namespace {

// Gathers values once each, letter case ignored as a text column declared NOCASE compares them.
class DistinctValues {
public:
    void Add(const QVariant& value) {
        if (value.isNull()) return;
        const QString text = value.toString();
        QString folded = text;
        for (QChar& c : folded) c = QChar(FoldCodeCharacter(c.unicode()));
        if (seen_.contains(folded)) return;
        seen_.insert(folded);
        values_ << text;
    }
    QStringList Values() const { return values_; }

private:
    QSet<QString> seen_;
    QStringList values_;
};

}  // namespace

ReadOutcome<FilterEntries> ReadFilterEntries(const db::Connection& connection,
                                             const ListEntity& entity, int filterIndex) {
    const QString& column = entity.filters.at(size_t(filterIndex)).column;
    ReadFailure failure;
    {
        const Statement whole = FilterEntriesStatement(entity, filterIndex);
        db::Query query = connection.Prepare(whole.sql, whole.params);
        DistinctValues values;
        while (query.Next()) values.Add(query.Value(0));
        if (query.IsValid() && query.ErrorCode() == 0)
            return ReadOutcome<FilterEntries>::Of({values.Values(), QString()});
        failure = ReadFailure::Of(query);
        if (!db::IsBrokenFileError(failure.code)) return ReadOutcome<FilterEntries>::Failure(failure);
    }
    // A damaged page stopped it: the values of every row that can be read around the damage.
    const ReadOutcome<RowsAroundDamage> around =
        ReadAroundDamage(connection, entity.table, entity.keyColumn, {CheckedName(column), {}});
    // Nothing could be read around it either: the whole table's failure is the one to tell.
    if (around.Failed())
        return ReadOutcome<FilterEntries>::Failure(db::IsBrokenFileError(around.Failure().code) ? failure
                                                                                                 : around.Failure());
    DistinctValues aroundValues;
    for (const RowAroundDamage& row : around->rows)
        if (row.fromTable) aroundValues.Add(row.value);
    // A row whose table page is damaged costs its value, whether or not the index names it.
    return ReadOutcome<FilterEntries>::Of({aroundValues.Values(), around->tableTrouble});
}

}  // namespace core
