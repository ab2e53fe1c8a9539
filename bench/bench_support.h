#pragma once
// What the benchmarks share: a new database file with the program's schema, made the program's
// database, and the best time of a few runs for the ratios they print.

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>

#include "core/globals.h"
#include "core/schema.h"
#include "platform/db/connection.h"

namespace bench_support {

struct SchemaFile {
    QTemporaryDir dir;
    QString path;
    db::Connection connection;  // a connection of its own on the file

    explicit SchemaFile(const QString& name = QStringLiteral("bench.db")) : path(dir.filePath(name)) {
        QString error;
        db::CreateNewFile(path, &error);
        core::DatabasePath = path;
        core::CreateTables();
        core::AddTableColumns();
        core::Conn = db::Connection();
        connection = db::Connection::FromHandle(db::OpenExistingFile(path, &error));
    }
};

// The shortest of `runs` runs of f, in milliseconds.
template <class F>
double BestOf(int runs, F f) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace bench_support
