#pragma once
// The application title shared by the main window's caption and the home screen's title: the
// "TitleBar" settings row when it holds a real title, else the first field of judul.ini, else the
// default title.

#include <QString>
#include <optional>

#include "core/read_outcome.h"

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
//
// It is a read the program makes on its own: it waits at most kOwnReadWaitMs for a file another
// program holds, and not at all soon after another own read found the file held (OwnReads: the
// caption and the home screen's title, read one after the other). A row that could not be read
// leaves the title as it stands, never a fallback, and says why, so that the caller can show the
// cause and read again later.
struct TitleReading {
    QString title;
    std::optional<ReadFailure> unread;
};
TitleReading ReadTitle(const QString& current);

// What a title that could not be read says of itself (a tooltip): the cause, and that it is read
// again by itself when the file is only held.
QString TitleUnreadText(const ReadFailure& failure);

}  // namespace core
