#include "controls/draw_extra.h"

#include <QPainter>

namespace controls {

void RoundRect(QImage& image, int left, int top, int right, int bottom, int ellipseWidth,
               int ellipseHeight, Color outline, Color fill) {
    if (image.isNull() || right - left < 1 || bottom - top < 1) return;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(outline.ToQColor(), 0));
    painter.setBrush(fill.ToQColor());
    // Aliased, a rectangle's outline covers its right and bottom edge, hence the one less.
    const QRect box(left, top, right - left - 1, bottom - top - 1);
    if (ellipseWidth > 1 && ellipseHeight > 1)
        painter.drawRoundedRect(box, ellipseWidth / 2.0, ellipseHeight / 2.0);
    else
        painter.drawRect(box);
}

}  // namespace controls
