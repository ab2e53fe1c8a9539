#pragma once
// The tables the program creates and keeps up to date. Missing tables and columns are added;
// whatever exists, with its rows, is left alone. Nothing is ever dropped, renamed or retyped.

#include <QString>
#include <QStringList>
#include <vector>

namespace core {

enum class ColumnType { Key, Text, Date };

struct ColumnDefinition {
    QString name;
    ColumnType type;
};

// One upgrade step: a table and the columns added to it, in order.
struct TableColumns {
    QString table;
    std::vector<ColumnDefinition> columns;
};

// The create statements, in the order they run (a table may appear twice: the second run fails
// quietly, as it always has).
const QStringList& CreateTableStatements();
// The add-column statements, in the order they run.
const QStringList& AddColumnStatements();
// The indexes the payment desk and the lists search by, each made only when missing: a student's
// bills by status and date (the desk lists them unpaid first), the cash journal by date. Making
// an index changes no row.
const QStringList& CreateIndexStatements();
// The tables and columns those statements give, in schema order (each table once).
std::vector<TableColumns> SchemaTables();

// Both open the connection anew and run their statements in one transaction, skipping every
// failure. AddTableColumns then makes the indexes.
void CreateTables();
void AddTableColumns();

}  // namespace core
