#pragma once
// Prepares a new database file: the program's own tables through the same schema routines the
// login window runs, plus the tables a database must come with (users and rights, settings, bill
// status words, the cash table the logout report reads, the mail queue) and one user with every
// right.

#include <QString>
#include <QStringList>

#include "platform/db/connection.h"

namespace newdb {

struct Options {
    QString user = QStringLiteral("admin");
    QString password = QStringLiteral("admin");
    bool withUser = true;
    bool demo = false;
};

// The rights columns of MASTERUSER, in order: menu buttons, then add/edit/delete per list.
const QStringList& RightsColumns();

// The stored form of a plain password (the program itself only decodes it).
QString EncodePassword(const QString& plain);

// Creates the file; refuses an existing one. On failure returns false and sets *error.
bool PrepareDatabase(const QString& path, const Options& options, QString* error);

// The tables that come with a database, created on an open connection (each skipped when present).
bool CreateSuppliedTables(db::Connection& connection, QString* error);
// Adds a user with every right granted.
bool AddUser(db::Connection& connection, const QString& name, const QString& plainPassword,
             QString* error);

}  // namespace newdb
