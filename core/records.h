#pragma once
// Reading, writing and deleting one record of a list's table by its key, as stored. Every write
// checks how many rows it changed, so that a record that is gone is reported, not taken as saved.

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "core/statement.h"
#include "platform/db/connection.h"

namespace core {

struct FieldValue {
    QString column;
    QVariant value;
};

// One row as read: its columns in the table's order.
class Record {
public:
    std::vector<FieldValue> fields;
    // The value of a column, letter case ignored; invalid when the record has no such column.
    QVariant Value(const QString& column) const;
};

// The first row of a statement, or nothing when it finds none or cannot run.
std::optional<Record> ReadRecord(const db::Connection& connection, const Statement& statement);
// The first column of every row, nulls included, in the order returned; empty when it cannot run.
QVariantList ReadValues(const db::Connection& connection, const Statement& statement);

// SELECT DISTINCT column FROM table (the pick lists and the filter entries).
Statement DistinctValuesStatement(const QString& table, const QString& column);

// Adds one row. False when the table refuses it (a key it already holds, no connection).
bool InsertRecord(db::Connection& connection, const QString& table,
                  const std::vector<FieldValue>& values);
// Rewrites the row whose key is exactly storedKey. False unless exactly that row was changed:
// a record that no longer exists, or a new key another row holds, is a failure.
bool UpdateRecord(db::Connection& connection, const QString& table, const QString& keyColumn,
                  const QString& storedKey, const std::vector<FieldValue>& values);
// Deletes the row whose key is exactly storedKey. False unless a row was deleted.
bool DeleteRecord(db::Connection& connection, const QString& table, const QString& keyColumn,
                  const QString& storedKey);

}  // namespace core
