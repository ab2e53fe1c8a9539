#pragma once
// The program-wide state that windows share. One instance of each, alive for the whole run.

#include <QString>

#include "platform/db/connection.h"

namespace core {

inline QString AppTitle;          // default window title, set once at start-up
inline QString DatabasePath;      // full path of the database file
inline QString ConnectionString;  // the string of the latest connection attempt
inline QString DatabaseUser;      // user name passed when opening, always "admin"
inline db::Connection Conn;       // the one connection; every OpenConnection opens it anew in
                                  // place, so every copy of it follows
inline QString UserName;          // the logged-in user as stored; empty when the login was skipped

}  // namespace core
