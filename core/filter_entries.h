#pragma once
// The entries a list's filter combo offers: the distinct values of its column in the list's
// table. A damaged page costs only the values of the rows on it: the statement that reads the
// whole table (or an index of the column) fails on that page, so the values are then read around
// it (core::ReadAroundDamage). The entries then say that some values could not be read when rows
// of the table were lost; a damaged index alone costs nothing.

#include <QString>
#include <QStringList>

#include "core/list_query.h"
#include "core/read_outcome.h"
#include "platform/db/connection.h"

namespace core {

struct FilterEntries {
    // Each value once, letter case ignored as the column compares it, in the order read; a
    // null gives none.
    QStringList values;
    // Why the values of some rows could not be read (a damaged page), in the user's words;
    // empty when every row was read.
    QString unreadReason;
};

// The entries of filter `filterIndex` of `entity`. A failure when they cannot be read at all:
// the file held by another program (read again later), the table gone, or damage that leaves no
// row readable through the table or its key's index. The connection waits for a held file as it
// is set to.
ReadOutcome<FilterEntries> ReadFilterEntries(const db::Connection& connection,
                                             const ListEntity& entity, int filterIndex);

}  // namespace core
