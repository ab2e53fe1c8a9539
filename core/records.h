#pragma once
// Rows read whole; one record of a list's table read, written and deleted by its key as stored;
// and the two single rows that windows everywhere read: a settings row of `Pengaturan` and a
// user's row of `MASTERUSER`. Each is read by one function here, so the rules for a missing table,
// row or column are the same wherever the row is used. Every write checks how many rows it
// changed, so that a record that is gone is reported, not taken as saved.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

#include "core/read_outcome.h"
#include "core/statement.h"
#include "core/write_failure.h"
#include "platform/db/connection.h"

namespace core {

// One row as it was read: its columns by name, the name matched without regard to letter case.
class Record {
public:
    // The current row of a query that has just stepped onto it.
    static Record FromQuery(const db::Query& query);

    bool Has(const QString& column) const;
    QVariant Value(const QString& column) const;  // null when the column is absent
    QString Text(const QString& column) const;    // empty when absent or Null

private:
    qsizetype indexOf(const QString& column) const;
    QStringList names_;
    QVariantList values_;
};

struct FieldValue {
    QString column;
    QVariant value;
};

// The first row of a statement; nothing when it finds none; a failure when it cannot run.
ReadOutcome<Record> ReadRecord(const db::Connection& connection, const Statement& statement);
// The first column of every row, nulls included, in the order returned; a failure when the
// statement cannot run or a row cannot be read (then no values are given, not some of them).
ReadOutcome<QVariantList> ReadValues(const db::Connection& connection, const Statement& statement);

// A value as a date column keeps it: null for null or blank text; a date as yyyy-MM-dd, and a
// moment with a time of day as yyyy-MM-dd HH:mm:ss, from a QDate, a QDateTime, or a text in the
// regional short form (M/d/yyyy, optionally with a time) or in the form dates are kept in. None
// for anything else: a date column takes only a date.
std::optional<QVariant> DateColumnValue(const QVariant& value);
// Whether a column of a table the program creates holds dates (letter case ignored).
bool IsDateColumn(const QString& table, const QString& column);

// SELECT DISTINCT column FROM table (the pick lists and the filter entries).
Statement DistinctValuesStatement(const QString& table, const QString& column);

struct PickList {
    QVariantList codes;
    // Why some codes may be missing (damaged pages of both the table and the column's index), in
    // the user's words; empty when every code was read.
    QString unreadReason;
};

// The codes a dialog's pick list offers: the distinct values of `column` in `table`, in the order
// the database gives them. When a damaged page stops that read, the codes are read around the
// damage (core::ReadAroundDamage) in code order: a damaged page of the table or of the column's
// index costs nothing, since the other holds the same codes; both at once cost the codes damaged
// both ways, and say so. A failure when nothing can be read.
ReadOutcome<PickList> ReadPickList(const db::Connection& connection, const QString& table,
                                   const QString& column);

// The `columns` of the row of `table` whose Kode is `code`, blanks around it ignored and the code
// bound as a value: what a dialog fills in beside a code picked or typed (an account's name, a
// student's). Nothing when no row has the code; a failure when the table cannot be read.
ReadOutcome<Record> ReadRowOfCode(const db::Connection& connection, const QString& table,
                                  const QStringList& columns, const QString& code);

// Each write below tells, when it fails and `failure` is given, why.

// Adds one row. False when the table refuses it (a key it already holds, no connection) or a
// date column is given a value that is no date (DateColumnValue); a date is written as kept.
bool InsertRecord(db::Connection& connection, const QString& table,
                  const std::vector<FieldValue>& values, WriteFailure* failure = nullptr);
// Rewrites the row whose key is exactly storedKey. False unless exactly that row was changed:
// a record that no longer exists, a new key another row holds, or a value that is no date for a
// date column, is a failure.
bool UpdateRecord(db::Connection& connection, const QString& table, const QString& keyColumn,
                  const QString& storedKey, const std::vector<FieldValue>& values,
                  WriteFailure* failure = nullptr);
// Deletes the row whose key is exactly storedKey. False unless a row was deleted.
bool DeleteRecord(db::Connection& connection, const QString& table, const QString& keyColumn,
                  const QString& storedKey, WriteFailure* failure = nullptr);

// Whether a failed read found the thing it asked for not there at all, where the design grants a
// right or skips the login for it: no such table or column in a file that was read (a file made
// without them). A file another program holds, a damaged one, and a connection that is not open
// (one that could not be opened, or none at all) are never so: nothing was read.
bool ReadsAsMissing(const ReadFailure& failure);

// The first row of a statement on `Conn`, as ReadRecord.
ReadOutcome<Record> ReadFirstRow(const QString& sql, const QVariantList& params = {});

// The row of `Pengaturan` whose `Jenis` is `jenis`, as ReadRecord.
ReadOutcome<Record> ReadSettingsRow(const QString& jenis);

// The first row of `MASTERUSER` whose `Nama` is `userName`, letter case ignored, as ReadRecord.
ReadOutcome<Record> ReadUserRow(const QString& userName);

// Every row of `MASTERUSER`, in the database's order: how many there are and the names that
// could be read (a Null name is left out). Missing when the file has no such table
// (ReadsAsMissing); a failure when it cannot be read (another program holds the file, a damaged
// page, no connection open).
struct UserList {
    int count = 0;
    QStringList names;
};
ReadOutcome<UserList> ReadUserList();

}  // namespace core
