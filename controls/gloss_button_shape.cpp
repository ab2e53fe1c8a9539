#include "controls/gloss_button_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/numbers.h"

namespace controls {
namespace {

// A pixel of a corner zone: inside the arc when r² - a² ≥ 0 and |b - r| < nearest(√(r² - a²)),
// with a and b the offsets from the arc's column and from the top of its zone.
bool InCornerCircle(int a, int b, int r) {
    const qint64 room = qint64(r) * r - qint64(a) * a;
    if (room < 0) return false;
    return std::abs(b - r) < core::RoundHalfEven(std::sqrt(double(room)));
}

}  // namespace

bool InRoundedRect(int px, int py, int x, int y, int w, int h, int r) {
    const int u = px - x;
    const int v = py - y;
    if (r < u && u < w - r && r < v && v < h - r) return true;
    if (u < r && v <= r) return InCornerCircle(u - r, v, r);
    if (u > w - r && v <= r) return InCornerCircle(u - w + r, v, r);
    if (v >= h - r && u < r) return InCornerCircle(u - r, v - h + 2 * r, r);
    if (u > w - r && v >= h - r) return InCornerCircle(u - w + r, v - h + 2 * r, r);
    return 0 < u && u < w && 0 < v && v < h;
}

QRegion BuildRoundedRegion(int x, int y, int w, int h, int radius) {
    radius = std::max(radius, 1);
    QRegion region;
    const int right = x + w, bottom = y + h;
    for (int row = 0; row < bottom; ++row) {
        // Each row of the shape is one run, symmetric about the shape's centre column.
        for (int column = 0; column <= right / 2; ++column) {
            if (!InRoundedRect(column, row, x, y, w, h, radius)) continue;
            const int mirror = std::min(2 * x + w - column, right - 1);
            if (mirror >= column) region += QRect(column, row, mirror - column + 1, 1);
            break;
        }
    }
    return region;
}

bool InRoundRect(int px, int py, int left, int top, int right, int bottom, int cornerWidth,
                 int cornerHeight) {
    if (px < left || px >= right || py < top || py >= bottom) return false;
    const double rx = std::min(cornerWidth, right - left) / 2.0;
    const double ry = std::min(cornerHeight, bottom - top) / 2.0;
    if (rx <= 0 || ry <= 0) return true;
    const double cx = px + 0.5, cy = py + 0.5;
    double dx = 0, dy = 0;
    if (cx < left + rx) dx = cx - (left + rx);
    else if (cx > right - rx) dx = cx - (right - rx);
    if (cy < top + ry) dy = cy - (top + ry);
    else if (cy > bottom - ry) dy = cy - (bottom - ry);
    return (dx / rx) * (dx / rx) + (dy / ry) * (dy / ry) <= 1.0;
}

}  // namespace controls
