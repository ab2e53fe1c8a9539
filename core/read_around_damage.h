#pragma once
// The one way the program reads a table around its damaged pages (a page SQLite finds malformed,
// an I/O failure): a list's fill, a filter box's entries and a dialog's pick list each fall back
// on it when their own statement meets such a page, and get from it every row that can be read.
//
// A row can be reached two ways: through the table itself, by its id, and through the key's
// index, by its key. Each way is walked on its own and stepped over its damage:
// - the table in id order; where the walk meets a damaged page, the next id a search from past
//   the last row read can reach is looked for (widening steps, then halving them), and the walk
//   goes on from there;
// - the key's index in key order; where its walk meets a damaged page, it goes on from the next
//   key the table's walk found.
// A row the index gives that the table's walk did not reach is then looked up by its id alone:
// a search that skipped a good stretch between two damaged pages finds it so. A row whose table
// page is damaged stays known by its id and key only. Only rows damaged both ways are lost.
//
// This read is made only after a statement met damage: it reads the whole table, and so it is
// never the way a sound file is read.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

#include "core/read_outcome.h"
#include "core/statement.h"
#include "platform/db/connection.h"

namespace core {

struct RowAroundDamage {
    qint64 id = 0;
    QByteArray key;  // the key exactly as stored (UTF-8 bytes)
    // The value the read asked for; valid only when the row was read from the table.
    QVariant value;
    // false: only the key's index could be read for the row, its table page is damaged.
    bool fromTable = true;
};

struct RowsAroundDamage {
    // Every row read either way, each once, in key order (letter case ignored as the key column
    // compares it), rows of one key in id order.
    std::vector<RowAroundDamage> rows;
    // Why a walk met damage, in the user's words; empty when it met none. A table page damaged
    // costs the values of its rows; rows lie lost altogether (neither id nor key known) only when
    // both walks met damage.
    QString tableTrouble;
    QString indexTrouble;
    // Why rows of the table may be missing from `rows` altogether; empty when none can be.
    QString RowsLost() const { return tableTrouble.isEmpty() || indexTrouble.isEmpty() ? QString() : tableTrouble; }
};

// Keys in the order a text column declared NOCASE keeps them: the UTF-8 bytes, A-Z read as a-z.
// Below 0, 0 or above 0 as `a` comes before `b`, is the same key, or comes after it.
int CompareKeys(QByteArrayView a, QByteArrayView b);

// Reads `table` around its damaged pages: each row's id, its `keyColumn` and `value` (an
// expression over the row with its bound values, such as a column or a condition; empty for
// none). A failure when anything but damage stops a walk (a file another program holds, a table
// gone), or when damage leaves nothing readable either way. The connection waits for a held file
// as it is set to.
ReadOutcome<RowsAroundDamage> ReadAroundDamage(const db::Connection& connection, const QString& table,
                                               const QString& keyColumn, const Statement& value = {});

}  // namespace core
