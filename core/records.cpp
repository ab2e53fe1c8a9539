#include "core/records.h"

#include "core/globals.h"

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

std::optional<Record> ReadFirstRow(const QString& sql, const QVariantList& params) {
    db::Query query = Conn.Prepare(sql, params);
    if (!query.Next()) return std::nullopt;
    return Record::FromQuery(query);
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
