/*
 * Implements the drawing helpers of the owner-drawn controls. PixelCanvas writes straight into the
 * 32-bit rows of the image it references and clips every write to the image bounds. The image must
 * therefore outlive the canvas and hold 32 bits per pixel, as the Format_RGB32 images of
 * NewControlImage do. Text and pictures are drawn through QPainter instead. PrefixText measures
 * and draws with the same flags and the same installed font, so a measured size matches the drawn
 * text.
 */
#include "controls/paint_helpers.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace controls {
namespace {

// 96 / 0.0254 is about 3779.5 dots per metre, which qRound stores as 3780.
constexpr double kDotsPerMeter = kControlDpi / 0.0254;
// Measure and Draw both use these flags, so both lay the text out alike: one line from the
// top-left, with TextShowMnemonic turning a single ampersand into an underline and hiding the
// marker.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;

struct FontStandIn {
    const char* family;
    QFont::Weight weight;  // QFont::Normal leaves the requested weight alone
};

// Liberation Sans has Arial's metrics; DejaVu Sans is the closest installed face to the wide
// screen fonts (Tahoma, Verdana).
const QHash<QString, FontStandIn>& FontTable() {
    // Built once, on the first call; the keys are lower-case because both look-ups trim and
    // lower-case the requested name first.
    static const QHash<QString, FontStandIn> table = {
        {QStringLiteral("tahoma"), {"DejaVu Sans", QFont::Normal}},
        {QStringLiteral("verdana"), {"DejaVu Sans", QFont::Normal}},
        {QStringLiteral("ms sans serif"), {"Liberation Sans", QFont::Normal}},
        {QStringLiteral("arial"), {"Liberation Sans", QFont::Normal}},
        {QStringLiteral("arial black"), {"Liberation Sans", QFont::Black}},
    };
    return table;
}

}  // namespace

// expandedTo clamps a negative width or height to zero, so a size such as (-5, 10) becomes (0,
// 10).
QImage NewControlImage(QSize size) {
    QImage image(size.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kDotsPerMeter));
    image.setDotsPerMeterY(qRound(kDotsPerMeter));
    image.fill(Qt::white);
    return image;
}

void PixelCanvas::SetPixel(int x, int y, Color color) {
    if (!Contains(x, y)) return;
    image_.setPixel(x, y, color.ToQColor().rgb());
}

Color PixelCanvas::Pixel(int x, int y) const {
    if (!Contains(x, y)) return kBlack;
    return Color::FromQColor(QColor(image_.pixel(x, y)));
}

// Bresenham's algorithm: error tracks how far the current pixel is from the ideal line, with dx
// driving x steps and dy (kept negative) driving y steps. The loop stops on reaching (x2, y2)
// before painting it, so a zero-length line paints nothing. From (0, 0) to (3, 1) it paints (0,
// 0), (1, 0) and (2, 1).
void PixelCanvas::Line(int x1, int y1, int x2, int y2, Color color) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    if (y1 == y2) {  // the common case: one row of a band, clipped once
        if (y1 < 0 || y1 >= Height() || x1 == x2) return;
        // last is the pixel before the end, so the run works in either direction: from (5, y) to
        // (2, y) it paints x = 3, 4 and 5. The run is clipped once per row rather than per pixel.
        const int last = x2 - sx;
        int from = std::max(std::min(x1, last), 0);
        int to = std::min(std::max(x1, last), Width() - 1);
        const QRgb rgb = color.ToQColor().rgb();
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y1));
        for (int x = from; x <= to; ++x) row[x] = rgb;
        return;
    }
    // Sloped and vertical lines write through SetPixel, so each pixel is clipped on its own.
    int error = dx + dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        SetPixel(x, y, color);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

// The corners may come in either order; the larger coordinates gain one to become exclusive, so
// (5, 5, 2, 3) becomes FillRect(2, 3, 6, 6).
void PixelCanvas::FillBox(int x1, int y1, int x2, int y2, Color color) {
    FillRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1, color);
}

void PixelCanvas::FillRect(int left, int top, int right, int bottom, Color color) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, Width());
    bottom = std::min(bottom, Height());
    if (left >= right || top >= bottom) return;
    const QRgb rgb = color.ToQColor().rgb();
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = left; x < right; ++x) row[x] = rgb;
    }
}

// Each pixel centre is mapped into the unit circle and painted when u² + v² < 1, strictly. For (0,
// 0, 4, 4) the top row has v = -0.75, so only x = 1 and 2 (u = ±0.25) pass. x = 0 fails, because
// u² = 0.5625 is not below 0.4375.
void PixelCanvas::FillEllipse(int left, int top, int right, int bottom, Color color) {
    if (right <= left || bottom <= top) return;
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    const QRgb rgb = color.ToQColor().rgb();
    const int yFrom = std::max(top, 0), yTo = std::min(bottom, Height());
    for (int y = yFrom; y < yTo; ++y) {
        const double v = (y + 0.5 - cy) / ry;
        const double reach = 1.0 - v * v;
        if (reach <= 0) continue;
        const int xFrom = std::max(left, 0), xTo = std::min(right, Width());
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = xFrom; x < xTo; ++x) {
            const double u = (x + 0.5 - cx) / rx;
            if (u * u < reach) row[x] = rgb;
        }
    }
}

QString InstalledFontFamily(const QString& family) {
    auto it = FontTable().constFind(family.trimmed().toLower());
    return it == FontTable().constEnd() ? family : QString::fromLatin1(it->family);
}

QFont InstalledFont(const QFont& font) {
    QFont installed(font);
    auto it = FontTable().constFind(font.family().trimmed().toLower());
    if (it == FontTable().constEnd()) return installed;
    installed.setFamily(QString::fromLatin1(it->family));
    if (it->weight != QFont::Normal) installed.setWeight(it->weight);
    return installed;
}

// Measures on a 1 x 1 image at the control resolution, so point sizes resolve to the same pixels
// as on a control. The width comes from the laid-out text with its markers removed; the height is
// the font's line height, whatever characters the text holds.
QSize PrefixText::Measure() const {
    if (text.isEmpty()) return QSize(0, 0);
    QImage probe = NewControlImage(QSize(1, 1));
    QPainter painter(&probe);
    painter.setFont(InstalledFont(font));
    const QRect bounds = painter.boundingRect(QRect(0, 0, 100000, 100000), kTextFlags, text);
    return QSize(bounds.width(), QFontMetrics(painter.font(), &probe).height());
}

// The highlight copy is drawn first so the shadow copy lies over it, leaving the highlight visible
// only along the lower-right edges. The oversized box keeps the single line from clipping.
void PrefixText::Draw(QImage& image, QPoint origin, Color color, bool disabled) const {
    if (text.isEmpty() || image.isNull()) return;
    QPainter painter(&image);
    painter.setFont(InstalledFont(font));
    auto draw = [&](QPoint at, Color in) {
        painter.setPen(in.ToQColor());
        painter.drawText(QRect(at, QSize(100000, 100000)), kTextFlags, text);
    };
    if (disabled) {
        draw(origin + QPoint(1, 1), SystemColor(kColorButtonHighlight));
        draw(origin, SystemColor(kColorButtonShadow));
    } else {
        draw(origin, color);
    }
}

void DrawPicture(QImage& image, QPoint origin, const QPixmap& picture, PictureEffect effect,
                 Color mono) {
    if (picture.isNull() || image.isNull()) return;
    QPainter painter(&image);
    if (effect == PictureEffect::Normal) {
        painter.drawPixmap(origin, picture);
        return;
    }
    // The picture's shape in one colour, transparent elsewhere.
    const QImage source = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const bool byAlpha = picture.hasAlpha();
    auto silhouette = [&](QPoint at, Color color) {
        QImage filled(source.size(), QImage::Format_ARGB32);
        const QRgb ink = color.ToQColor().rgb();
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                const QRgb pixel = source.pixel(x, y);
                // The mask drops the alpha byte, so only pure white RGB lies outside the shape;
                // (255, 255, 254), for example, counts as inside.
                const bool inShape = byAlpha ? qAlpha(pixel) > 0 : (pixel & 0xFFFFFF) != 0xFFFFFF;
                filled.setPixel(x, y, inShape ? ink : qRgba(0, 0, 0, 0));
            }
        painter.drawImage(at, filled);
    };
    if (effect == PictureEffect::Mono) {
        silhouette(origin, mono);
    } else {
        silhouette(origin + QPoint(1, 1), SystemColor(kColorButtonHighlight));
        silhouette(origin, SystemColor(kColorButtonShadow));
    }
}

}  // namespace controls
