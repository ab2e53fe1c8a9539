#pragma once
// A new database file with the program's tables, in a temporary folder, for one benchmark run.

#include <QString>
#include <QTemporaryDir>

#include "core/globals.h"
#include "core/schema.h"
#include "platform/db/connection.h"

struct SchemaFile {
    QTemporaryDir dir;
    QString path;
    explicit SchemaFile(const QString& name) : path(dir.filePath(name)) {
        QString error;
        db::CreateNewFile(path, &error);
        core::DatabasePath = path;
        core::CreateTables();
        core::AddTableColumns();
        core::Conn = db::Connection();
    }
};
