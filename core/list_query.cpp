#include "core/list_query.h"

#include <QHashFunctions>
#include <QRegularExpression>
#include <stdexcept>

#include "core/records.h"
#include "core/regional_settings.h"
#include "core/text_functions.h"
#include "platform/db/connection.h"

namespace core {
namespace {

const char* comparisonText(Comparison comparison) {
    switch (comparison) {
        case Comparison::AtLeast: return " >= ?";
        case Comparison::AtMost: return " <= ?";
        case Comparison::Equal: break;
    }
    return " = ?";
}

QString selectedPart(const ListEntity& entity, Selecting selecting) {
    if (selecting == Selecting::Rows) return QStringLiteral("SELECT * FROM ");
    return QStringLiteral("SELECT rowid, %1 FROM ").arg(CheckedName(entity.keyColumn));
}

// column <> '' AND filters... AND extra..., with its values; empty when nothing is asked.
Statement filteredCondition(const ListEntity& entity, const QString& notEmptyColumn,
                            const QStringList& filterTexts, bool withFilters,
                            const std::vector<Condition>& extra) {
    Statement statement;
    QStringList conditions;
    if (!notEmptyColumn.isEmpty())
        conditions << CheckedName(notEmptyColumn) + QStringLiteral(" <> ''");
    if (withFilters) {
        for (size_t i = 0; i < entity.filters.size(); ++i) {
            const QString text = i < size_t(filterTexts.size()) ? filterTexts.at(qsizetype(i))
                                                                : QStringLiteral("SEMUA");
            if (!FilterApplies(text)) continue;
            conditions << CheckedName(entity.filters[i].column) + QStringLiteral(" = ?");
            statement.params << text;  // unchanged: blanks are part of what is compared
        }
    }
    for (const Condition& condition : extra) {
        const QString& column = CheckedName(condition.column);
        if (condition.asMoment) {
            // datetime() brings both ISO forms to one, so text order is time order.
            conditions << QStringLiteral("datetime(%1)").arg(column) +
                              QString::fromLatin1(comparisonText(condition.comparison))
                                  .replace(QLatin1Char('?'), QStringLiteral("datetime(?)"));
        } else {
            conditions << column + QString::fromLatin1(comparisonText(condition.comparison));
        }
        statement.params << condition.value;
    }
    statement.sql = conditions.join(QStringLiteral(" AND "));
    return statement;
}

// SELECT * FROM table WHERE column <> '' AND filters... ORDER BY order
Statement filteredStatement(const ListEntity& entity, const QString& notEmptyColumn,
                            const QStringList& filterTexts, bool withFilters,
                            const std::vector<Condition>& extra, Selecting selecting) {
    Statement statement =
        filteredCondition(entity, notEmptyColumn, filterTexts, withFilters, extra);
    const QString conditions = statement.sql;
    statement.sql = selectedPart(entity, selecting) + CheckedName(entity.table);
    if (!conditions.isEmpty()) statement.sql += QStringLiteral(" WHERE ") + conditions;
    if (!entity.orderBy.isEmpty())
        statement.sql += QStringLiteral(" ORDER BY ") + CheckedName(entity.orderBy);
    return statement;
}

}  // namespace

bool FilterApplies(const QString& text) {
    return TrimBlanks(text).toLower() != QLatin1String("semua");
}

const QString& CheckedName(const QString& name) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw std::invalid_argument("not a table or column name: " + name.toStdString());
    return name;
}

Statement FillStatement(const ListEntity& entity, const QStringList& filterTexts,
                        const std::vector<Condition>& extra, Selecting selecting) {
    return filteredStatement(entity, entity.listedWhenFilled, filterTexts, true, extra, selecting);
}

Statement FillCondition(const ListEntity& entity, const QStringList& filterTexts,
                        const std::vector<Condition>& extra) {
    return filteredCondition(entity, entity.listedWhenFilled, filterTexts, true, extra);
}

Statement ExportStatement(const ListEntity& entity, const QStringList& filterTexts,
                          const std::vector<Condition>& extra) {
    return filteredStatement(entity, entity.exportedWhenFilled, filterTexts, entity.exportFilters,
                             extra, Selecting::Rows);
}

Statement SearchCondition(const ListEntity& entity, const QString& searchText) {
    // An empty text finds every row: LIKE '%%' holds for every joined text (never null), so it
    // is no condition, and the table is not made to join and compare every row for nothing.
    if (searchText.isEmpty()) return {};
    QStringList joined;
    for (const QString& column : entity.searchColumns)
        joined << QStringLiteral("IFNULL(%1, '')").arg(CheckedName(column));
    if (joined.isEmpty()) joined << QStringLiteral("''");
    // LIKE ignores letter case and takes % and _ as wildcards; the text is a value, so an
    // apostrophe in it is just a character.
    return {QStringLiteral("%1 LIKE ?").arg(joined.join(QStringLiteral(" || "))),
            {QStringLiteral("%") + searchText + QStringLiteral("%")}};
}

Statement SearchStatement(const ListEntity& entity, const QString& searchText,
                          Selecting selecting) {
    const Statement condition = SearchCondition(entity, searchText);
    const QString table = CheckedName(entity.table);
    // Every row, in the order a search with a text gives its rows: the table's own, walked
    // whole. NOT INDEXED keeps it so: the ids and keys alone could be read from the key's index,
    // in the keys' order.
    if (condition.sql.isEmpty())
        return {selectedPart(entity, selecting) + table + QStringLiteral(" NOT INDEXED"), {}};
    return {selectedPart(entity, selecting) + QStringLiteral("%1 WHERE %2").arg(table, condition.sql),
            condition.params};
}

Statement FilterEntriesStatement(const ListEntity& entity, int filterIndex) {
    return DistinctValuesStatement(entity.table, entity.filters.at(size_t(filterIndex)).column);
}

Statement KeyStatement(const ListEntity& entity, const QString& storedKey) {
    return {QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                .arg(CheckedName(entity.table), CheckedName(entity.keyColumn)),
            {storedKey}};
}

Statement RowsByIdStatement(const QString& table, const QVariantList& ids) {
    QString marks = QStringLiteral("?");
    if (!ids.isEmpty()) marks = QStringLiteral("?,").repeated(ids.size() - 1) + marks;
    return {QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid IN (%2)")
                .arg(CheckedName(table), marks),
            ids.isEmpty() ? QVariantList{QVariant()} : ids};
}

Statement RowsByKeyStatement(const QString& table, const QString& keyColumn,
                             const QVariantList& keys) {
    // A key given as bytes is read as the text those bytes spell, exactly.
    QString marks = QStringLiteral("CAST(? AS TEXT)");
    if (!keys.isEmpty()) marks = QStringLiteral("CAST(? AS TEXT),").repeated(keys.size() - 1) + marks;
    return {QStringLiteral("SELECT rowid, * FROM %1 WHERE %2 IN (%3)")
                .arg(CheckedName(table), CheckedName(keyColumn), marks),
            keys.isEmpty() ? QVariantList{QVariant()} : keys};
}

Statement RowsInIdRangeStatement(const QString& table, qint64 first, qint64 last) {
    return {QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid BETWEEN ? AND ?").arg(CheckedName(table)),
            {first, last}};
}

QString DisplayText(const QVariant& value, CellDisplay display) {
    if (!value.isValid() || value.isNull()) return {};
    switch (display) {
        case CellDisplay::Trimmed: return TrimBlanks(value.toString());
        case CellDisplay::ProperCase: return ProperCase(value.toString());
        case CellDisplay::UsDate: {
            const QDateTime moment = db::ParseMoment(value);
            return moment.isValid() ? UsDateTime(moment) : value.toString();
        }
        case CellDisplay::AsStored: break;
    }
    return value.toString();
}

namespace {
// One cell from the values of its fields: one field as it displays, several joined by a blank.
template <class ValueOf>
QString cellText(const ListColumn& column, ValueOf valueOf) {
    if (column.fields.size() == 1) return DisplayText(valueOf(0), column.display);
    QStringList parts;
    for (int i = 0; i < column.fields.size(); ++i) parts << DisplayText(valueOf(i), column.display);
    return parts.join(QLatin1Char(' '));
}
}  // namespace

QStringList CellsOf(const Record& record, const std::vector<ListColumn>& columns) {
    QStringList cells;
    for (const ListColumn& column : columns)
        cells << cellText(column, [&](int i) { return record.Value(column.fields.at(i)); });
    return cells;
}

RowReader::RowReader(const std::vector<ListColumn>& columns, const QString& keyColumn)
    : columns_(columns), keyColumn_(keyColumn) {}

void RowReader::Resolve(const db::Query& statement) {
    fieldIndexes_.clear();
    for (const ListColumn& column : columns_) {
        std::vector<int> indexes;
        for (const QString& field : column.fields) indexes.push_back(statement.ColumnIndex(field));
        fieldIndexes_.push_back(std::move(indexes));
    }
    keyIndex_ = statement.ColumnIndex(keyColumn_);
    resolved_ = true;
}

QStringList RowReader::Cells(const db::Query& row) {
    if (!resolved_) Resolve(row);
    QStringList cells;
    cells.reserve(qsizetype(columns_.size()));
    for (size_t c = 0; c < columns_.size(); ++c) {
        const std::vector<int>& indexes = fieldIndexes_[c];
        const CellDisplay display = columns_[c].display;
        if (indexes.size() == 1 && display == CellDisplay::UsDate) {
            cells << dateCell(row, indexes[0]);
            continue;
        }
        if (indexes.size() == 1) {
            // The common cell: a text as stored, or trimmed; read without a QVariant between.
            const QString text = indexes[0] < 0 ? QString() : row.Text(indexes[0]);
            cells << (display == CellDisplay::AsStored ? text : DisplayText(text, display));
            continue;
        }
        cells << cellText(columns_[c], [&](int i) {
            return indexes[size_t(i)] < 0 ? QVariant() : row.Value(indexes[size_t(i)]);
        });
    }
    return cells;
}

// As DisplayText shows it, the date read from the cell as the file holds it.
QString RowReader::dateCell(const db::Query& row, int index) {
    if (index < 0) return {};
    QDate date;
    QTime time;
    if (moments_.Read(row, index, &date, &time)) return UsDateTime(date, time);
    return row.Value(index).toString();
}

QString RowReader::StoredKey(const db::Query& row) {
    if (!resolved_) Resolve(row);
    return keyIndex_ < 0 ? QString() : row.Text(keyIndex_);
}

}  // namespace core
