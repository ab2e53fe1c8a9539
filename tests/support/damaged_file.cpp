#include "tests/support/damaged_file.h"

#include <QFile>
#include <sqlite3.h>

namespace testing_support {
namespace {

// Asks a connection of its own which page to spoil and how big a page is.
bool findPage(const QString& path, const QString& table, DamagedPage which, int leafIndex,
              int* page, int* pageSize) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const char* sql = which == DamagedPage::Root
                          ? "SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                            "COLLATE NOCASE"
                          // dbstat walks the tree in key order, so the n-th leaf holds the n-th
                          // stretch of rows.
                          : "SELECT pageno FROM dbstat WHERE name = ?1 COLLATE NOCASE AND "
                            "pagetype = 'leaf' ORDER BY path LIMIT 1 OFFSET ?2";
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (which == DamagedPage::Leaf) sqlite3_bind_int(stmt, 2, leafIndex);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            *page = sqlite3_column_int(stmt, 0);
            found = *page > 1;
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_stmt* size = nullptr;
    if (found && sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &size, nullptr) == SQLITE_OK &&
        sqlite3_step(size) == SQLITE_ROW)
        *pageSize = sqlite3_column_int(size, 0);
    else
        found = false;
    sqlite3_finalize(size);
    sqlite3_close(db);
    return found;
}

}  // namespace

int DamageTablePage(const QString& path, const QString& table, DamagedPage which, int leafIndex) {
    int page = 0, pageSize = 0;
    if (!findPage(path, table, which, leafIndex, &page, &pageSize)) return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return 0;
    // A page type byte that no b-tree page has, and a cell count past the page's end: whatever
    // reads the page finds it malformed at once, without guessing at its rows.
    const qint64 start = qint64(page - 1) * pageSize;
    QByteArray header(8, '\0');
    header[0] = char(0x07);
    header[3] = char(0xff);
    header[4] = char(0xff);
    if (!file.seek(start) || file.write(header) != header.size()) return 0;
    file.close();
    return page;
}

}  // namespace testing_support
