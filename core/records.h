#pragma once
// Rows read whole, and the two single rows that windows everywhere read: a settings row of
// `Pengaturan` and a user's row of `MASTERUSER`. Each is read by one function here, so the rules
// for a missing table, row or column are the same wherever the row is used.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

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

// The first row of a statement on `Conn`; nothing when there is no row or the statement fails.
std::optional<Record> ReadFirstRow(const QString& sql, const QVariantList& params = {});

// The row of `Pengaturan` whose `Jenis` is `jenis`; nothing when it cannot be read.
std::optional<Record> ReadSettingsRow(const QString& jenis);

// The first row of `MASTERUSER` whose `Nama` is `userName`, letter case ignored; nothing when
// there is none or it cannot be read.
std::optional<Record> ReadUserRow(const QString& userName);

// Every row of `MASTERUSER`, in the database's order: how many there are and the names that
// could be read (a Null name is left out). No rows when the table cannot be read.
struct UserList {
    int count = 0;
    QStringList names;
};
UserList ReadUserList();

}  // namespace core
