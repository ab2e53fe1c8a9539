#pragma once
// The rounded shapes of the button: the pixel test that shapes its window and its gel face, the
// region built from it, and the round-cornered rectangle of the gel shine.

#include <QRegion>

namespace controls {

// True when pixel (px, py) lies in the rounded shape (x, y, w, h) with corner radius r: the shape
// spans x + 1 .. x + w - 1 and y + 1 .. y + h - 1 and is symmetric about its centre lines; its
// corner arcs are centred r pixels in from the shape's edges.
bool InRoundedRect(int px, int py, int x, int y, int w, int h, int r);

// The pixels of the rectangle (0, 0)-(x + w, y + h), right and bottom excluded, that pass
// InRoundedRect, built one rectangle per row (the left half is tested and mirrored). A radius
// below 1 is taken as 1.
QRegion BuildRoundedRegion(int x, int y, int w, int h, int radius);

// A rectangle (right and bottom excluded) whose corners are quarter ellipses of the given width
// and height: a pixel is inside when its centre is.
bool InRoundRect(int px, int py, int left, int top, int right, int bottom, int cornerWidth,
                 int cornerHeight);

}  // namespace controls
