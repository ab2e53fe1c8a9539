#pragma once
// A database file with one b-tree page of a table spoiled, as a bad sector or a half-copied file
// leaves it: SQLite reports the page as malformed (SQLITE_CORRUPT) when a read comes to it, and
// every other page reads as before.

#include <QString>

namespace testing_support {

enum class DamagedPage {
    Root,  // the table's root page: nothing of the table can be read through it
    Leaf,  // one leaf page (the `leafIndex`-th in the table's own order): a stretch of rows
};

// What the program says of a page it finds so, as the user is told it.
inline const QString kDamagedFileCause = QStringLiteral(
    "file database tidak bisa dibaca atau ditulis, atau rusak (database disk image is malformed)");

// Spoils one page of `table` in the closed file at `path`. Returns the page's number, or 0 when
// the table or page is not there (the file is then unchanged).
int DamageTablePage(const QString& path, const QString& table, DamagedPage which, int leafIndex = 0);

}  // namespace testing_support
