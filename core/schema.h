#pragma once
// The tables the program creates and keeps up to date. Missing tables and columns are added;
// whatever exists, with its rows, is left alone. Nothing is ever dropped, renamed or retyped.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/connection.h"
#include "core/read_outcome.h"
#include "platform/db/connection.h"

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
// An index the program reads a table through.
struct IndexDefinition {
    QString name;
    QString table;
    QString columns;     // as the create statement lists them
    QString statistics;  // what the planner is told of it (sqlite_stat1's form); empty: nothing
};

// The indexes the lists, their filters, the imports and the payment desk read through: a
// student's bills by status and date (the desk lists them unpaid first); the bills by each
// filter of the bill list followed by their code, and by name; the cash journal by date; the
// students by name. Making an index changes no row.
const std::vector<IndexDefinition>& SchemaIndexes();
// Their create statements, in order, each made only when missing.
const QStringList& CreateIndexStatements();
// The tables and columns those statements give, in schema order (each table once).
std::vector<TableColumns> SchemaTables();

// A step of the upgrade whose time grows with the rows of its table: giving a table its key
// (the table is copied whole) or making an index. On a big file each takes seconds; every other
// step takes a moment.
struct UpgradeStep {
    enum class Kind { GiveKey, MakeIndex };
    Kind kind = Kind::MakeIndex;
    QString table;
    QString columns;  // the index's columns, as SchemaIndexes() lists them; empty for a key
    int number = 0;   // 1.. among the long steps this upgrade has found to do
    int count = 0;
};
// Told before each long step begins, so that whoever started the upgrade can say what is done.
using UpgradeProgress = std::function<void(const UpgradeStep&)>;

// Both open the connection anew and run their statements in one transaction, skipping every
// failure; a file they cannot open is left as it is, to be upgraded at a later start.
// AddTableColumns upgrades in four steps, in this order:
// - columns: every missing column added;
// - keys, in the same transaction: Kode made the key where it is missing (GiveTablesTheirKey; a
//   table it must leave is named in a warning);
// - indexes, after that transaction: each missing index made in a step of its own (seconds on a
//   big file, once); a file that cannot be written now (held, full, read-only) stops here;
// - statistics: SQLite's planner told what the bills' indexes select (sqlite_stat1), as
//   SchemaIndexes() gives it: statistics gathered on a new or small file would soon be stale,
//   and a planner without any takes a school year for as narrow as a student. Those rows are
//   written only when the file does not hold them already; when they cannot be written, a
//   warning says so.
// `progress` hears of each long step (a key, an index) before it begins; the steps are counted
// before the first of them.
// A file another program holds, met by the opening or by any statement of a step, stops the run
// there: every statement after it would meet the hold again, each after the same wait. What was
// found is returned (nothing when the file was not found held), and the steps not run are run by
// a later run (the start-up's, once the file is free).
// `wait`: how long the opening and each statement wait for such a file, the busy timeout or only
// a moment (kOwnReadWaitMs) for a run the program makes again by itself, the start-up's. The
// indexes are made with the busy timeout either way: the upgrade's window is up by then.
std::optional<ReadFailure> CreateTables(OpeningWait wait = OpeningWait::BusyTimeout);
std::optional<ReadFailure> AddTableColumns(const UpgradeProgress& progress = {},
                                           OpeningWait wait = OpeningWait::BusyTimeout);

// A table of the schema whose Kode is not its primary key: a table that existed without a Kode
// column has it added as a plain column, since SQLite cannot add a key to a table.
struct KeyRepair {
    QString table;
    bool keyed = false;       // rebuilt with Kode as its key, every row and index kept
    int rowsWithoutCode = 0;  // rows whose Kode is null
    int rowsSharingCode = 0;  // rows whose Kode another row has too, letter case ignored
    QString obstacle;         // what else kept the rebuild from carrying the table over
};

// Gives each such table its key by rebuilding it (columns in their order with their types,
// defaults and collations, rows with their row ids, its own indexes and triggers), each table in
// a step of its own that is undone whole when any part fails. A table is left exactly as it is
// when a row has no code or shares its code with another row (the key would lose that row; no
// code is invented), or when it has a primary key, foreign keys, UNIQUE or CHECK constraints,
// generated columns or STRICT typing that the rebuild would not carry over. Returns what became
// of each table that lacked the key.
// `beforeRebuild` hears of each table before its rows are counted and it is rebuilt.
std::vector<KeyRepair> GiveTablesTheirKey(
    db::Connection& connection,
    const std::function<void(const QString& table)>& beforeRebuild = {});

}  // namespace core
