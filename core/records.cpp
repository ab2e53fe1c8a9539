#include "core/records.h"

#include <QStringList>

#include "core/globals.h"
#include "core/list_query.h"

namespace core {

Record Record::FromQuery(const db::Query& query) {
    Record record;
    const int count = query.ColumnCount();
    for (int i = 0; i < count; ++i) {
        record.names_ << query.ColumnName(i);
        record.values_ << query.Value(i);
    }
    return record;
}

qsizetype Record::indexOf(const QString& column) const {
    for (qsizetype i = 0; i < names_.size(); ++i)
        if (names_[i].compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool Record::Has(const QString& column) const { return indexOf(column) >= 0; }

QVariant Record::Value(const QString& column) const {
    const qsizetype index = indexOf(column);
    return index < 0 ? QVariant() : values_[index];
}

QString Record::Text(const QString& column) const {
    const QVariant value = Value(column);
    if (value.isNull()) return {};
    // As the query gives it: a stored fraction to fifteen significant digits.
    if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

std::optional<Record> ReadRecord(const db::Connection& connection, const Statement& statement) {
    db::Query query = connection.Prepare(statement.sql, statement.params);
    if (!query.Next()) return std::nullopt;
    return Record::FromQuery(query);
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

std::optional<Record> ReadFirstRow(const QString& sql, const QVariantList& params) {
    return ReadRecord(Conn, {sql, params});
}

std::optional<Record> ReadSettingsRow(const QString& jenis) {
    return ReadFirstRow(QStringLiteral("SELECT * FROM Pengaturan WHERE Jenis = ?"), {jenis});
}

std::optional<Record> ReadUserRow(const QString& userName) {
    return ReadFirstRow(QStringLiteral("SELECT * FROM MASTERUSER WHERE Nama = ? COLLATE NOCASE"),
                        {userName});
}

UserList ReadUserList() {
    UserList list;
    db::Query users = Conn.Prepare(QStringLiteral("SELECT * FROM MASTERUSER"));
    while (users.Next()) {
        ++list.count;
        const QVariant name = users.Value(QStringLiteral("Nama"));
        if (!name.isNull()) list.names << name.toString();
    }
    if (!users.Error().isEmpty()) return {};
    return list;
}

}  // namespace core
