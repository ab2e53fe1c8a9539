#pragma once
// Drawing helpers beside paint_helpers.h for shapes that only some controls draw.

#include "controls/color.h"

#include <QImage>

namespace controls {

// The rectangle from (left, top) to (right, bottom), right and bottom excluded, outlined with a
// one-pixel line in `outline` and filled inside with `fill`; its corners are quarter ellipses of
// the given width and height (0 gives square corners). An empty rectangle draws nothing; what
// falls outside the image is clipped.
void RoundRect(QImage& image, int left, int top, int right, int bottom, int ellipseWidth,
               int ellipseHeight, Color outline, Color fill);

}  // namespace controls
