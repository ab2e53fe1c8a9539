#pragma once
// The pictures of the windows' designs, drawn here by code: the application icon, the menu's
// image list and the home screen's decorative mark.

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace resources {

// The program's icon (32 x 32 and larger renderings), used by every window.
QIcon ApplicationIcon();

// The main window's image list: 36 entries numbered from 1. The menu uses 30 to 36 (student,
// class, cash account, fee account, bill list, payment desk and cash journal); the entries before
// them are empty.
QList<QPixmap> MenuImageList();
// One picture of that list; a null picture outside 30 to 36.
QPixmap MenuPicture(int number);

// Two overlapping filled squares, yellow and orange, without outline.
QPixmap DecorativeMark();

}  // namespace resources
