#pragma once
// The application title shared by the main window's caption and the home screen's title: the
// "TitleBar" settings row when it holds a real title, else the first field of judul.ini, else the
// default title.

#include <QString>

namespace core {

inline constexpr auto kTitleFileName = "judul.ini";

// The first field of a text's first line: up to the first comma or the line's end, leading blanks
// skipped, a field in double quotes taken without its quotes (it may then hold commas); blanks at
// both ends removed.
QString FirstFieldOfFirstLine(const QString& content);

// The title judul.ini gives, or AppTitle when the file is missing, unreadable or gives nothing.
QString TitleFromTitleFile();

// The title that replaces `current`: a text shorter than two characters becomes AppTitle; then a
// "TitleBar" row whose Nilai01 holds at least five characters (blanks at the ends not counted)
// gives Nilai01 as stored, and a shorter Nilai01 hands over to judul.ini. Without a readable row
// the text stays as it is and judul.ini is not read.
QString ApplyTitleRule(const QString& current);

}  // namespace core
