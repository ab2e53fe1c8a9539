/*
 * Tests the paint helpers. PixelCanvas draws lines, boxes, rectangles and ellipses on images from
 * NewControlImage, with clipping and exclusive end points. Font families are mapped to installed
 * ones, and PrefixText measures and draws text with ampersand prefixes, embossing it when
 * disabled. Painted gathers every non-white pixel, so expected sets name exactly the pixels a call
 * drew on a fresh image.
 */
#include <QFontInfo>
#include <QPainter>
#include <gtest/gtest.h>

#include <set>

#include "controls/paint_helpers.h"

namespace controls {
namespace {

// Any non-white colour, so Painted picks up every pixel drawn with it.
constexpr Color kInk = RGB(10, 20, 30);

// The painted pixels of a canvas as (x, y) pairs: everything not white.
std::set<std::pair<int, int>> Painted(const QImage& image) {
    // A set, so comparisons ignore the order in which pixels were drawn.
    std::set<std::pair<int, int>> painted;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) != Qt::white) painted.insert({x, y});
    return painted;
}

// The end point is never drawn: from (1,2) to (4,2) paints x 1, 2 and 3, and a line of one point
// paints nothing. Pixels outside the 8 by 8 image are dropped, so row 8 paints nothing.
TEST(PixelCanvas, LinesLeaveOutTheirEndPixel) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        std::set<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        {"rightwards", 1, 2, 4, 2, {{1, 2}, {2, 2}, {3, 2}}},
        {"leftwards", 4, 2, 1, 2, {{4, 2}, {3, 2}, {2, 2}}},
        {"downwards", 3, 0, 3, 3, {{3, 0}, {3, 1}, {3, 2}}},
        {"diagonal", 0, 2, 2, 0, {{0, 2}, {1, 1}}},
        {"a point", 2, 2, 2, 2, {}},
        {"clipped at the left", -3, 1, 2, 1, {{0, 1}, {1, 1}}},
        {"clipped at the right", 5, 4, 12, 4, {{5, 4}, {6, 4}, {7, 4}}},
        {"a row below the image", 0, 8, 8, 8, {}},
        {"clipped diagonal", -1, -1, 2, 2, {{0, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        QImage image = NewControlImage(QSize(8, 8));
        PixelCanvas(image).Line(c.x1, c.y1, c.x2, c.y2, kInk);
        EXPECT_EQ(Painted(image), c.expected) << c.name;
    }
}

// FillBox(1,1,2,3) fills from corner (1,1) to corner (2,3), both included: 2 columns by 3 rows, 6
// pixels. FillRect with the same numbers leaves out column 2 and row 3, so only (1,1) and (1,2)
// are filled.
TEST(PixelCanvas, BoxesIncludeBothCornersAndRectanglesExcludeRightAndBottom) {
    QImage box = NewControlImage(QSize(6, 6));
    PixelCanvas(box).FillBox(1, 1, 2, 3, kInk);
    EXPECT_EQ(Painted(box).size(), 6u);
    EXPECT_EQ(PixelCanvas(box).Pixel(2, 3), kInk);

    QImage rect = NewControlImage(QSize(6, 6));
    PixelCanvas(rect).FillRect(1, 1, 2, 3, kInk);
    EXPECT_EQ(Painted(rect), (std::set<std::pair<int, int>>{{1, 1}, {1, 2}}));

    QImage clipped = NewControlImage(QSize(4, 4));
    // A box far larger than the 4 by 4 image is clipped to all 16 pixels; SetPixel at x 4 or x -1
    // lies outside and changes nothing.
    PixelCanvas(clipped).FillBox(-10, -10, 100, 100, kInk);
    EXPECT_EQ(Painted(clipped).size(), 16u);
    PixelCanvas(clipped).SetPixel(4, 0, kWhite);  // outside: ignored
    PixelCanvas(clipped).SetPixel(-1, 2, kWhite);
    EXPECT_EQ(Painted(clipped).size(), 16u);
}

// The ellipse is bounded by (2,4) and (18,14) with the right and bottom edges excluded, so it
// spans x 2..17 and y 4..13 with the middle row at y 9.
TEST(PixelCanvas, EllipsesFillTheInscribedShape) {
    QImage image = NewControlImage(QSize(20, 20));
    PixelCanvas canvas(image);
    canvas.FillEllipse(2, 4, 18, 14, kInk);
    EXPECT_EQ(canvas.Pixel(10, 9), kInk);      // centre
    EXPECT_EQ(canvas.Pixel(2, 9), kInk);       // left end of the middle row
    EXPECT_EQ(canvas.Pixel(17, 9), kInk);      // right end (18 is excluded)
    EXPECT_EQ(canvas.Pixel(18, 9), kWhite);
    EXPECT_EQ(canvas.Pixel(2, 4), kWhite);     // corners of the box stay
    EXPECT_EQ(canvas.Pixel(17, 13), kWhite);
    // Symmetric about the box's centre.
    for (int y = 4; y < 14; ++y)
        for (int x = 2; x < 18; ++x)
            EXPECT_EQ(canvas.Pixel(x, y), canvas.Pixel(19 - x, 17 - y)) << x << "," << y;

    // A zero-width box and one with its corners swapped paint nothing; a box far larger than the
    // image fills all 36 pixels.
    QImage untouched = NewControlImage(QSize(6, 6));
    PixelCanvas(untouched).FillEllipse(3, 3, 3, 5, kInk);  // empty
    PixelCanvas(untouched).FillEllipse(4, 4, 2, 2, kInk);  // inverted
    EXPECT_TRUE(Painted(untouched).empty());
    PixelCanvas(untouched).FillEllipse(-50, -50, 50, 50, kInk);  // far larger than the image
    EXPECT_EQ(Painted(untouched).size(), 36u);
}

// Design-time family names map to substitute families, without regard to case. Unknown names pass
// through unchanged, and InstalledFont keeps weight and bold. The last loop checks that the
// substitutes really resolve on this machine.
TEST(Fonts, DesignFontNamesMapToInstalledFamilies) {
    EXPECT_EQ(InstalledFontFamily(QStringLiteral("Tahoma")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(InstalledFontFamily(QStringLiteral("Verdana")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(InstalledFontFamily(QStringLiteral("MS Sans Serif")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(InstalledFontFamily(QStringLiteral("arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(InstalledFontFamily(QStringLiteral("Courier")), QStringLiteral("Courier"));

    QFont black = InstalledFont(QFont(QStringLiteral("Arial Black"), 10));
    EXPECT_EQ(black.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(black.weight(), QFont::Black);
    QFont tahoma(QStringLiteral("Tahoma"), 9);
    tahoma.setBold(true);
    EXPECT_TRUE(InstalledFont(tahoma).bold());
    // The substitutes are installed (the packages of scripts/install-deps.sh).
    for (const char* family : {"DejaVu Sans", "Liberation Sans"})
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(family))).family(), QString::fromLatin1(family));
}

// Draws text on a 160 by 40 canvas filled with the background, at (4,4) in a bold 16-point font,
// so two calls can be compared pixel by pixel.
QImage DrawnText(const QString& text, bool disabled, Color background = kWhite) {
    QImage image = NewControlImage(QSize(160, 40));
    PixelCanvas(image).FillRect(0, 0, 160, 40, background);
    QFont font(QStringLiteral("Tahoma"), 16);
    font.setBold(true);
    PrefixText{text, font}.Draw(image, QPoint(4, 4), kInk, disabled);
    return image;
}

// The ampersand takes no width, and empty text measures 0 by 0. With the ampersand the drawing
// differs from plain text, because the next character is underlined.
TEST(PrefixText, AnAmpersandUnderlinesTheNextCharacterAndIsNotShown) {
    QFont font(QStringLiteral("Tahoma"), 9);
    EXPECT_EQ(PrefixText({QStringLiteral("&Simpan"), font}).Measure(),
              PrefixText({QStringLiteral("Simpan"), font}).Measure());
    EXPECT_EQ(PrefixText({QString(), font}).Measure(), QSize(0, 0));
    // Tahoma 9 point is 12 pixels at 96 dpi; the line is a little taller.
    EXPECT_GE(PrefixText({QStringLiteral("Simpan"), font}).Measure().height(), 12);

    EXPECT_NE(DrawnText(QStringLiteral("&Simpan"), false), DrawnText(QStringLiteral("Simpan"), false));
    // "&&" is one ampersand, drawn like plain text.
    QImage plain = DrawnText(QString(), false);
    {
        QPainter painter(&plain);
        QFont font(QStringLiteral("Tahoma"), 16);
        font.setBold(true);
        painter.setFont(InstalledFont(font));
        painter.setPen(kInk.ToQColor());
        painter.drawText(QRect(4, 4, 1000, 1000), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QStringLiteral("A & B"));
    }
    // Two ampersands must draw exactly what QPainter draws for a single one with the same font and
    // pen.
    EXPECT_EQ(DrawnText(QStringLiteral("A && B"), false), plain);
}

// Disabled text uses the translated button shadow and highlight system colours in place of the ink
// colour, so the ink must not appear anywhere.
TEST(PrefixText, DisabledTextIsEmbossedInTheButtonShadowAndHighlightColours) {
    const Color background = RGB(0, 0, 128);
    std::set<quint32> colours;
    const QImage image = DrawnText(QStringLiteral("HAPUS"), true, background);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(Color::FromQColor(QColor(image.pixel(x, y))).Value());
    EXPECT_TRUE(colours.count(SystemColor(kColorButtonShadow).Translated().Value()));
    EXPECT_TRUE(colours.count(SystemColor(kColorButtonHighlight).Translated().Value()));
    EXPECT_FALSE(colours.count(kInk.Value()));
}

}  // namespace
}  // namespace controls
