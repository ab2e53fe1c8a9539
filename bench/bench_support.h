#pragma once
// What the benchmarks share: a new database file with the program's schema, made the program's
// database; a statement stepped by SQLite alone; the best time of a few runs for the ratios
// they print; and the start of a main for benchmarks that show windows.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>

#include "core/globals.h"
#include "core/schema.h"
#include "platform/db/connection.h"
#include "platform/registry/registry.h"

namespace bench_support {

// Makes the file by the schema routines the login runs; the benchmark opens it itself.
inline void MakeSchemaFile(const QString& path) {
    QString error;
    db::CreateNewFile(path, &error);
    core::DatabasePath = path;
    core::CreateTables();
    core::AddTableColumns();
    core::Conn = db::Connection();
}

// The same, in a temporary folder of its own, with a connection of its own on it.
struct SchemaFile {
    QTemporaryDir dir;
    QString path;
    db::Connection connection;

    explicit SchemaFile(const QString& name = QStringLiteral("bench.db")) : path(dir.filePath(name)) {
        MakeSchemaFile(path);
        QString error;
        connection = db::Connection::FromHandle(db::OpenExistingFile(path, &error));
    }
};

// Every row of a statement with one text bound, stepped by SQLite alone with each column read as
// text: what a list's own reading is measured against.
inline int RawRows(sqlite3* raw, const char* sql, const char* text) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, text, -1, SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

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

// The start of a main for benchmarks that show windows: the offscreen platform unless another
// is chosen, the application object, numbers in the C form as the program sets them after it, and
// the benchmarks chosen on the command line, run. What the main does after them, it does while
// this lives.
class WindowBenchmarksRun {
public:
    WindowBenchmarksRun(int& argc, char** argv) : app_(OffscreenUnlessChosen(argc), argv) {
        platform::UseCNumberForm();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    WindowBenchmarksRun(const WindowBenchmarksRun&) = delete;
    WindowBenchmarksRun& operator=(const WindowBenchmarksRun&) = delete;

private:
    // Before the application object, which picks its platform as it is made.
    static int& OffscreenUnlessChosen(int& argc) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
    QApplication app_;
};

}  // namespace bench_support
