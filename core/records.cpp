/*
 * Reads and writes rows of the program's tables on a db::Connection. Record keeps one row's column
 * names and values side by side; ReadRecord and ReadValues turn a statement's run into found,
 * nothing or failure. ReadPickList falls back on ReadAroundDamage when a damaged page stops its
 * distinct-value read. Every write goes through keptValues, which turns values bound for date
 * columns into stored date text, then through changedOneRow, which counts anything but exactly one
 * changed row as a failure.
 */
#include "core/records.h"

#include <QStringList>

#include "core/globals.h"
#include "core/list_query.h"
#include "core/read_around_damage.h"
#include "core/regional_settings.h"
#include "core/schema.h"
#include "core/text_functions.h"

namespace core {

// Call only after Next() returned true: it copies the current row, names and values at the same
// index, in column order.
Record Record::FromQuery(const db::Query& query) {
    Record record;
    const int count = query.ColumnCount();
    for (int i = 0; i < count; ++i) {
        record.names_ << query.ColumnName(i);
        record.values_ << query.Value(i);
    }
    return record;
}

// A linear search ignoring letter case: with two columns named alike, the first one wins; -1 when
// none matches.
qsizetype Record::indexOf(const QString& column) const {
    for (qsizetype i = 0; i < names_.size(); ++i)
        if (names_[i].compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool Record::Has(const QString& column) const { return indexOf(column) >= 0; }

QVariant Record::Value(const QString& column) const {
    const qsizetype index = indexOf(column);
    // A column the row lacks gives an invalid QVariant, so Text gives an empty string for it, as
    // for a null.
    return index < 0 ? QVariant() : values_[index];
}

QString Record::Text(const QString& column) const {
    const QVariant value = Value(column);
    if (value.isNull()) return {};
    // As the query gives it: a stored fraction to fifteen significant digits.
    if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

// Only the first row counts: a row read is Found, no row with no error is Nothing, and an error
// before any row is a Failure.
ReadOutcome<Record> ReadRecord(const db::Connection& connection, const Statement& statement) {
    db::Query query = connection.Prepare(statement.sql, statement.params);
    if (query.Next()) return ReadOutcome<Record>::Of(Record::FromQuery(query));
    if (!query.IsValid() || query.ErrorCode() != 0)
        return ReadOutcome<Record>::Failure(ReadFailure::Of(query));
    return ReadOutcome<Record>::Nothing();
}

// The first column of every row; rows read before an error are dropped and the whole read is a
// Failure, so this never gives Nothing.
ReadOutcome<QVariantList> ReadValues(const db::Connection& connection, const Statement& statement) {
    QVariantList values;
    db::Query query = connection.Prepare(statement.sql, statement.params);
    while (query.Next()) values << query.Value(0);
    if (!query.IsValid() || query.ErrorCode() != 0)
        return ReadOutcome<QVariantList>::Failure(ReadFailure::Of(query));
    return ReadOutcome<QVariantList>::Of(std::move(values));
}

// Three outcomes: a null QVariant (null, invalid or blank input, stored as null), date text, or
// nullopt when the value is no date. A moment at exactly midnight is kept as a date alone. Types
// other than QDate, QDateTime and QString, an integer for one, are never a date. A text is tried
// in the US date-time form before the stored form.
std::optional<QVariant> DateColumnValue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QVariant();
    auto kept = [](const QDateTime& moment) -> QVariant {
        return moment.time() == QTime(0, 0) ? db::DateText(moment.date()) : db::MomentText(moment);
    };
    if (value.typeId() == QMetaType::QDate) {
        if (!value.toDate().isValid()) return std::nullopt;
        return db::DateText(value.toDate());
    }
    if (value.typeId() == QMetaType::QDateTime) {
        if (!value.toDateTime().isValid()) return std::nullopt;
        return kept(value.toDateTime());
    }
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = TrimBlanks(value.toString());
    if (text.isEmpty()) return QVariant();
    if (std::optional<QDateTime> moment = ParseUsDateTime(text)) return kept(*moment);
    const QDateTime stored = db::ParseMoment(text);
    if (stored.isValid()) return kept(stored);
    return std::nullopt;
}

// The schema's table list is built once, on the first call; table and column are matched ignoring
// letter case.
bool IsDateColumn(const QString& table, const QString& column) {
    static const std::vector<TableColumns> tables = SchemaTables();
    for (const TableColumns& t : tables) {
        if (t.table.compare(table, Qt::CaseInsensitive) != 0) continue;
        for (const ColumnDefinition& c : t.columns)
            if (c.type == ColumnType::Date && c.name.compare(column, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

namespace {
// The values as the table keeps them; none when a date column is given no date.
std::optional<QVariantList> keptValues(const QString& table, const std::vector<FieldValue>& values,
                                       WriteFailure* failure) {
    // The values come out in the order given, so they line up with the columns and marks the
    // callers build. The first date column given no date stops the whole list; `failure` may be
    // null.
    QVariantList params;
    for (const FieldValue& field : values) {
        if (!IsDateColumn(table, field.column)) {
            params << field.value;
            continue;
        }
        const std::optional<QVariant> date = DateColumnValue(field.value);
        if (!date) {
            if (failure)
                *failure = {WriteFailure::Cause::NotADate,
                            QStringLiteral("%1 tidak berisi tanggal").arg(field.column)};
            return std::nullopt;
        }
        params << *date;
    }
    return params;
}

// Whether a write ran and changed exactly one row; else why not.
bool changedOneRow(db::Connection& connection, const QString& sql, const QVariantList& params,
                   WriteFailure* failure) {
    // A run that changed no row (say, the stored key matched none) or more than one is reported as
    // RecordGone, with no words.
    if (!connection.Execute(sql, params)) {
        if (failure) *failure = WriteFailure::Of(connection);
        return false;
    }
    if (connection.ChangedRows() == 1) return true;
    if (failure) *failure = {WriteFailure::Cause::RecordGone, QString()};
    return false;
}
}  // namespace

// Both names pass CheckedName; the statement binds nothing.
Statement DistinctValuesStatement(const QString& table, const QString& column) {
    return {QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(CheckedName(column), CheckedName(table)),
            {}};
}

ReadOutcome<PickList> ReadPickList(const db::Connection& connection, const QString& table,
                                   const QString& column) {
    // ReadValues never gives Nothing, so a read not Found has Failed and its failure can be read
    // below.
    const ReadOutcome<QVariantList> codes = ReadValues(connection, DistinctValuesStatement(table, column));
    if (codes.Found()) return ReadOutcome<PickList>::Of({*codes, QString()});
    if (!db::IsBrokenFileError(codes.Failure().code)) return ReadOutcome<PickList>::Failure(codes.Failure());
    // A damaged page stopped the read: every code that can be read around it, from the table or
    // from the column's index, once each as the column compares them.
    const ReadOutcome<RowsAroundDamage> around = ReadAroundDamage(connection, table, column);
    // Damage met again by the fallback is reported as the first read's failure; anything else as
    // the fallback's own.
    if (around.Failed())
        return ReadOutcome<PickList>::Failure(db::IsBrokenFileError(around.Failure().code) ? codes.Failure()
                                                                                            : around.Failure());
    PickList list;
    const QByteArray* previous = nullptr;
    // Rows come sorted in CompareKeys order, so keys equal but for letter case lie side by side
    // and comparing with the previous one drops repeats: of "abc" and "ABC" the first in the order
    // is kept.
    for (const RowAroundDamage& row : around->rows) {
        if (previous && CompareKeys(*previous, row.key) == 0) continue;
        previous = &row.key;
        list.codes << QString::fromUtf8(row.key);
    }
    // Empty unless both walks met damage, as RowsLost decides.
    list.unreadReason = around->RowsLost();
    return ReadOutcome<PickList>::Of(std::move(list));
}

// The row is matched on its Kode column with the code trimmed of blanks; only the first row
// counts.
ReadOutcome<Record> ReadRowOfCode(const db::Connection& connection, const QString& table,
                                  const QStringList& columns, const QString& code) {
    QStringList selected;
    for (const QString& column : columns) selected << CheckedName(column);
    return ReadRecord(connection, {QStringLiteral("SELECT %1 FROM %2 WHERE Kode = ?")
                                       .arg(selected.join(QStringLiteral(", ")), CheckedName(table)),
                                   {TrimBlanks(code)}});
}

bool InsertRecord(db::Connection& connection, const QString& table,
                  const std::vector<FieldValue>& values, WriteFailure* failure) {
    // Date columns are checked before any SQL is built, so a bad date writes nothing.
    const std::optional<QVariantList> params = keptValues(table, values, failure);
    if (!params) return false;
    QStringList columns, marks;
    for (const FieldValue& field : values) {
        columns << CheckedName(field.column);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(CheckedName(table), columns.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    return changedOneRow(connection, sql, *params, failure);
}

bool UpdateRecord(db::Connection& connection, const QString& table, const QString& keyColumn,
                  const QString& storedKey, const std::vector<FieldValue>& values,
                  WriteFailure* failure) {
    std::optional<QVariantList> params = keptValues(table, values, failure);
    if (!params) return false;
    QStringList assignments;
    for (const FieldValue& field : values) assignments << CheckedName(field.column) + QStringLiteral(" = ?");
    *params << storedKey;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                            .arg(CheckedName(table), assignments.join(QStringLiteral(", ")),
                                 CheckedName(keyColumn));
    return changedOneRow(connection, sql, *params, failure);
}

bool DeleteRecord(db::Connection& connection, const QString& table, const QString& keyColumn,
                  const QString& storedKey, WriteFailure* failure) {
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                            .arg(CheckedName(table), CheckedName(keyColumn));
    return changedOneRow(connection, sql, {storedKey}, failure);
}

// Only a table or column the file lacks reads as missing; a busy or damaged file never does.
bool ReadsAsMissing(const ReadFailure& failure) { return failure.NoSuchTableOrColumn(); }

// Runs on the program's shared connection, Conn.
ReadOutcome<Record> ReadFirstRow(const QString& sql, const QVariantList& params) {
    return ReadRecord(Conn, {sql, params});
}

ReadOutcome<Record> ReadSettingsRow(const QString& jenis) {
    return ReadFirstRow(QStringLiteral("SELECT * FROM Pengaturan WHERE Jenis = ?"), {jenis});
}

ReadOutcome<Record> ReadUserRow(const QString& userName) {
    return ReadFirstRow(QStringLiteral("SELECT * FROM MASTERUSER WHERE Nama = ? COLLATE NOCASE"),
                        {userName});
}

// count counts every row, names only those whose Nama is not null, so count may exceed
// names.size(). A missing table or column gives Nothing; rows read before any other failure are
// dropped.
ReadOutcome<UserList> ReadUserList() {
    UserList list;
    db::Query users = Conn.Prepare(QStringLiteral("SELECT * FROM MASTERUSER"));
    while (users.Next()) {
        ++list.count;
        const QVariant name = users.Value(QStringLiteral("Nama"));
        if (!name.isNull()) list.names << name.toString();
    }
    if (users.IsValid() && users.ErrorCode() == 0) return ReadOutcome<UserList>::Of(std::move(list));
    const ReadFailure failure = ReadFailure::Of(users);
    if (ReadsAsMissing(failure)) return ReadOutcome<UserList>::Nothing();
    return ReadOutcome<UserList>::Failure(failure);
}

}  // namespace core
