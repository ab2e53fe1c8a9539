#pragma once
// A new database file with the program's tables, made by the schema routines the login runs.

#include <QString>
#include <QTemporaryDir>

#include "core/globals.h"
#include "core/schema.h"
#include "platform/db/connection.h"

namespace bench_files {

inline void MakeSchemaFile(const QString& path) {
    QString error;
    db::CreateNewFile(path, &error);
    core::DatabasePath = path;
    core::CreateTables();
    core::AddTableColumns();
    core::Conn = db::Connection();  // the benchmark opens the file itself
}

}  // namespace bench_files

// The same, in a temporary folder of its own, for one benchmark run.
struct SchemaFile {
    QTemporaryDir dir;
    QString path;
    explicit SchemaFile(const QString& name) : path(dir.filePath(name)) {
        bench_files::MakeSchemaFile(path);
    }
};
