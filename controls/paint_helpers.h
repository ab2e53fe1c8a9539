#pragma once
// Drawing helpers the owner-drawn controls share: a pixel canvas over an image (every operation
// clipped to the image, so a shape computed for a tiny control never writes outside it), lines
// that leave out their end pixel, filled boxes and ellipses, text whose "&" underlines the next
// character with the embossed look of a disabled control, and the table that maps the font names
// of the window designs to families installed here.

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

#include "controls/color.h"

namespace controls {

// The control surfaces measure 96 pixels to the inch, so a point size gives the same pixel size
// as on the screens the designs were made for.
inline constexpr int kControlDpi = 96;

// A new image of the given size for a control to paint into (96 dpi, opaque, filled white).
QImage NewControlImage(QSize size);

class PixelCanvas {
public:
    explicit PixelCanvas(QImage& image) : image_(image) {}

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }

    void SetPixel(int x, int y, Color color);
    Color Pixel(int x, int y) const;
    // Every pixel from (x1, y1) towards (x2, y2), the end pixel left out.
    void Line(int x1, int y1, int x2, int y2, Color color);
    // A filled box with both corners included.
    void FillBox(int x1, int y1, int x2, int y2, Color color);
    // A filled rectangle, right and bottom edges excluded.
    void FillRect(int left, int top, int right, int bottom, Color color);
    // The ellipse inscribed in the rectangle (right and bottom excluded), filled without outline:
    // a pixel is painted when its centre lies inside. An empty rectangle paints nothing.
    void FillEllipse(int left, int top, int right, int bottom, Color color);

private:
    QImage& image_;
};

// The installed family that stands in for a font name of the window designs (Tahoma, MS Sans
// Serif, Arial, Arial Black, Verdana); other names are returned as they are.
QString InstalledFontFamily(const QString& family);
// The font with its family replaced by the installed one (Arial Black also gets the black weight).
QFont InstalledFont(const QFont& font);

// Text in which "&" underlines the next character and "&&" is one ampersand.
struct PrefixText {
    QString text;
    QFont font;

    // The size of the text as shown (ampersand markers left out), in whole pixels at 96 dpi.
    QSize Measure() const;
    // Draws the text with its top-left corner at `origin`: in `color`, or, when `disabled`, in
    // the embossed look (the text in the button-highlight colour one pixel right and down, then
    // in the button-shadow colour at the origin).
    void Draw(QImage& image, QPoint origin, Color color, bool disabled) const;
};

// How a picture is drawn: as it is, embossed like disabled text, or as a silhouette in one colour.
enum class PictureEffect { Normal, Disabled, Mono };

// Draws the picture at its own size with its top-left corner at `origin`. The embossed and the
// silhouette looks use the picture's shape: its opaque pixels, or for a picture without
// transparency every pixel that is not white (the monochrome reading of a bitmap).
void DrawPicture(QImage& image, QPoint origin, const QPixmap& picture, PictureEffect effect,
                 Color mono = kBlack);

}  // namespace controls
