#pragma once
// Opening the shared connection and remembering where the database file lives.

#include <QString>

namespace core {

inline constexpr auto kDatabaseIniName = "database.ini";

// The connection string of one attempt for a database path: driver part A (newer driver) or B.
enum class DriverPart { A, B };
QString BuildConnectionString(const QString& databasePath, DriverPart part);

// The password of the first attempt: "melon kutari" for a path ending in mdb (any letter case,
// blanks around the path ignored), the other fixed password otherwise.
QString FirstAttemptPassword(const QString& databasePath);

// Replaces Conn with a new connection on DatabasePath, trying the three attempts in order.
// Returns false when all three fail; ConnectionString then holds the last attempt's string.
bool OpenConnection();

// database.ini in the program's folder.
void LoadDatabaseLocation();
void SaveDatabaseLocation();

// The line SaveDatabaseLocation writes for a path (quoted when it holds a comma or a quote).
QString IniLineFor(const QString& path);

}  // namespace core
