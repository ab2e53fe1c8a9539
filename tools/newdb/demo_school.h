#pragma once

#include "platform/db/connection.h"

namespace newdb {
// Fills a prepared database with a small school: one school year, six classes, four dozen
// students, cash accounts, fee accounts and the settings rows a new user would expect.
bool AddDemoSchool(db::Connection& connection, QString* error);
}
