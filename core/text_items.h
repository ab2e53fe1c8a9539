#pragma once
// The items of the program's small settings files (database.ini, judul.ini): separated by commas
// and line ends, leading blanks (spaces; tabs are kept) of an item skipped, an item in double quotes taken without them
// (it may then hold commas and line ends, and two quotes in a row stand for one quote in it),
// blanks at both ends of every item removed.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace core {

// No real settings file comes near this; a bigger one is read as no file at all.
inline constexpr qint64 kMaxSettingsFileBytes = 64 * 1024;

// Every item of the text, in order; an empty text has none, an empty line gives an empty item.
QStringList ReadTextItems(const QString& content);

}  // namespace core
