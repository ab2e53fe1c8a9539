#include "core/records.h"

#include <QStringList>

#include "core/list_query.h"

namespace core {

QVariant Record::Value(const QString& column) const {
    for (const FieldValue& field : fields)
        if (field.column.compare(column, Qt::CaseInsensitive) == 0) return field.value;
    return {};
}

std::optional<Record> ReadRecord(const db::Connection& connection, const Statement& statement) {
    db::Query query = connection.Prepare(statement.sql, statement.params);
    if (!query.Next()) return std::nullopt;
    Record record;
    for (int i = 0; i < query.ColumnCount(); ++i)
        record.fields.push_back({query.ColumnName(i), query.Value(i)});
    return record;
}

QVariantList ReadValues(const db::Connection& connection, const Statement& statement) {
    QVariantList values;
    db::Query query = connection.Prepare(statement.sql, statement.params);
    while (query.Next()) values << query.Value(0);
    return values;
}

Statement DistinctValuesStatement(const QString& table, const QString& column) {
    return {QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(CheckedName(column), CheckedName(table)),
            {}};
}

bool InsertRecord(db::Connection& connection, const QString& table,
                  const std::vector<FieldValue>& values) {
    QStringList columns, marks;
    QVariantList params;
    for (const FieldValue& field : values) {
        columns << CheckedName(field.column);
        marks << QStringLiteral("?");
        params << field.value;
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(CheckedName(table), columns.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    return connection.Execute(sql, params) && connection.ChangedRows() == 1;
}

bool UpdateRecord(db::Connection& connection, const QString& table, const QString& keyColumn,
                  const QString& storedKey, const std::vector<FieldValue>& values) {
    QStringList assignments;
    QVariantList params;
    for (const FieldValue& field : values) {
        assignments << CheckedName(field.column) + QStringLiteral(" = ?");
        params << field.value;
    }
    params << storedKey;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                            .arg(CheckedName(table), assignments.join(QStringLiteral(", ")),
                                 CheckedName(keyColumn));
    return connection.Execute(sql, params) && connection.ChangedRows() == 1;
}

bool DeleteRecord(db::Connection& connection, const QString& table, const QString& keyColumn,
                  const QString& storedKey) {
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                            .arg(CheckedName(table), CheckedName(keyColumn));
    return connection.Execute(sql, {storedKey}) && connection.ChangedRows() == 1;
}

}  // namespace core
