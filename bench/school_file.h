#pragma once
// A new database file with the program's schema in a temporary folder, for one benchmark, with
// a connection of its own on it. The program-wide connection is left closed.

#include <QString>
#include <QTemporaryDir>

#include "core/globals.h"
#include "core/schema.h"
#include "platform/db/connection.h"

namespace bench {

struct SchoolFile {
    QTemporaryDir dir;
    QString path;
    db::Connection connection;

    explicit SchoolFile(const QString& name = QStringLiteral("bench.db")) : path(dir.filePath(name)) {
        QString error;
        db::CreateNewFile(path, &error);
        core::DatabasePath = path;
        core::CreateTables();
        core::AddTableColumns();
        core::Conn = db::Connection();
        connection = db::Connection::FromHandle(db::OpenExistingFile(path, &error));
    }
};

}  // namespace bench
