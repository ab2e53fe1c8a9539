#pragma once
// Renames that never put a file in the place of another: a name already taken fails (EEXIST)
// and leaves both files as they were.

#include <QByteArray>

namespace platform::workbook::detail {

// Moves `from` to `to` unless something is at `to` already; errno says why not.
bool RenameNoReplace(const QByteArray& from, const QByteArray& to);

// Renames `from` of the folder open as `parentFd` to `to` in that same folder, never over
// anything of that name; errno says why not.
bool RenameAtNoReplace(int parentFd, const char* from, const char* to);

}  // namespace platform::workbook::detail
