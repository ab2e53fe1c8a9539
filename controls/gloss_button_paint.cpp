// The button's redraw, window shape, the fixed-colour Styles 0 and 1, and the picture and
// caption drawn over every style.

#include <QPainter>
#include <cstdlib>

#include "controls/gloss_button.h"
#include "controls/gloss_button_shape.h"
#include "controls/paint_helpers.h"

namespace controls {
namespace {

struct OutlineColors {
    Color corner, diagonal, edge;
};

// The dark rounded outline of Styles 0 and 1; the four corner pixels keep what lies under them.
void DrawOutline(PixelCanvas& canvas, int R, int B, const OutlineColors& colors) {
    canvas.SetPixel(0, 1, colors.corner);
    canvas.SetPixel(1, 0, colors.corner);
    canvas.Line(0, 2, 2, 0, colors.diagonal);
    canvas.Line(2, 0, R - 2, 0, colors.edge);
    canvas.SetPixel(R - 1, 0, colors.corner);
    canvas.SetPixel(R, 1, colors.corner);
    canvas.Line(R - 2, 0, R, 2, colors.diagonal);
    canvas.Line(R, 2, R, B - 2, colors.edge);
    canvas.SetPixel(R, B - 1, colors.corner);
    canvas.SetPixel(R - 1, B, colors.corner);
    canvas.Line(R, B - 2, R - 2, B, colors.diagonal);
    canvas.Line(R - 2, B, 2, B, colors.edge);
    canvas.SetPixel(1, B, colors.corner);
    canvas.SetPixel(0, B - 1, colors.corner);
    canvas.Line(2, B, 0, B - 2, colors.diagonal);
    canvas.Line(0, B - 2, 0, 2, colors.edge);
}

// y / span, or 0 where the span has shrunk to nothing (buttons only a few pixels high).
double Fraction(int y, int span) { return span == 0 ? 0.0 : double(y) / span; }

// A horizontal line across the face in the gradient colour.
void GradientRow(PixelCanvas& canvas, int fromX, int toX, int y, Color start, Color end, double f) {
    canvas.Line(fromX, y, toX, y, GradientColor(start, end, f));
}

// The pressed and flat faces: four rows from g1 to g2 under the top edge, the middle from g2 to
// g3, and `bottomRows` rows from g3 towards g4 (at k / 3 for k = 0, 1, ...) from row B - 4 down.
void ThreeBands(PixelCanvas& canvas, int R, int B, Color g1, Color g2, Color g3, Color g4,
                int bottomRows) {
    for (int k = 0; k <= 3; ++k) GradientRow(canvas, 0, R, k + 1, g1, g2, k / 3.0);
    for (int y = 4; y <= B - 4; ++y) GradientRow(canvas, 0, R, y, g2, g3, Fraction(y, B - 6));
    for (int k = 0; k < bottomRows; ++k) GradientRow(canvas, 0, R, B - 4 + k, g3, g4, k / 3.0);
}

}  // namespace

void GlossButton::Redraw(int state) {
    if (checked_) state = kChecked;
    if (!propertiesLoaded_) return;
    image_ = NewControlImage(size());
    switch (style_) {
    case 0: PaintRaisedStyle(state); break;
    case 1: PaintFlatStyle(state); break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 7: PaintGelStyle(state); break;
    case 6: PaintRoundStyle(state); break;
    default: break;  // no face; the caption is still drawn
    }
    DrawIconWCaption(state);
}

void GlossButton::BuildWindowRegion() {
    paintRegion_ = QRegion();
    const int W = width(), H = height();
    int radius = 0;
    switch (style_) {
    case 2:
    case 4:
    case 5: radius = ClampValue(H / 2 + 1, 1, W / 2); break;
    case 3: radius = 12; break;
    case 6: radius = ClampValue(H / 3, 1, W / 3); break;
    case 7: radius = ClampValue(H / 4 + 1, 1, W / 4); break;
    default:
        clearMask();  // a plain rectangle; CornerRadius keeps its last value
        return;
    }
    cornerRadius_ = std::max(radius, 1);
    // Style 6 paints its face from the last column and row (one pixel narrower and lower than
    // the others), so its window takes that shape too and shows no unpainted edge.
    const int shapeW = style_ == 6 ? W - 1 : W, shapeH = style_ == 6 ? H - 1 : H;
    const QRegion outer = BuildRoundedRegion(0, 0, shapeW, shapeH, radius);
    if (outer.isEmpty()) clearMask();  // nothing of a tiny button would be left to see
    else setMask(outer);
    paintRegion_ = BuildRoundedRegion(1, 1, W - 2, H - 2, radius);
}

// The fixed styles start from the background colour of the widget that holds the button; a
// button without a container keeps the white of a cleared image.
void GlossButton::FillContainerBack(PixelCanvas& canvas) const {
    const QWidget* container = parentWidget();
    if (!container) return;
    const QColor back = container->palette().color(container->backgroundRole());
    canvas.FillRect(0, 0, canvas.Width(), canvas.Height(), Color::FromQColor(back));
}

void GlossButton::PaintRaisedStyle(int state) {
    PixelCanvas canvas(image_);
    const int R = width() - 1, B = height() - 1;
    FillContainerBack(canvas);

    if (state != kPressed) {
        for (int y = 0; y <= B - 3; ++y)
            GradientRow(canvas, 1, R, y, RGB(255, 255, 255), RGB(236, 235, 230), Fraction(y, B - 3));
        for (int k = 0; k <= 3; ++k)
            GradientRow(canvas, 0, R, B - 4 + k, RGB(236, 235, 230), RGB(214, 208, 197), k / 3.0);
    } else {
        // Five bottom rows, the last at 4/3, past the end colour.
        ThreeBands(canvas, R, B, RGB(209, 204, 193), RGB(229, 228, 221), RGB(226, 226, 218),
                   RGB(242, 241, 238), 5);
    }

    if (state == kFocused || state == kHover) {
        const bool focus = state == kFocused;
        const Color row1 = focus ? RGB(206, 231, 255) : RGB(255, 240, 202);
        const Color row2 = focus ? RGB(188, 212, 246) : RGB(253, 216, 137);
        const Color sideEnd = focus ? RGB(137, 173, 228) : RGB(248, 178, 48);
        const Color lastRow = focus ? RGB(105, 130, 238) : RGB(229, 151, 0);
        canvas.Line(0, 1, R, 1, row1);
        canvas.Line(0, 2, R, 2, row2);
        for (int y = 3; y <= B - 3; ++y) {
            const Color side = GradientColor(row2, sideEnd, Fraction(y, B));
            canvas.Line(0, y, 3, y, side);
            canvas.Line(R - 2, y, R, y, side);
        }
        canvas.Line(0, B - 2, R, B - 2, sideEnd);
        canvas.Line(0, B - 1, R, B - 1, lastRow);
    }

    DrawOutline(canvas, R, B, {RGB(122, 149, 168), RGB(37, 87, 131), RGB(0, 60, 116)});
}

void GlossButton::PaintFlatStyle(int state) {
    PixelCanvas canvas(image_);
    const int R = width() - 1, B = height() - 1;
    FillContainerBack(canvas);

    if (state == kPressed || state == kHover) {
        const bool pressed = state == kPressed;
        const Color g1 = pressed ? RGB(220, 218, 209) : RGB(254, 254, 253);
        const Color g2 = pressed ? RGB(231, 230, 224) : RGB(252, 252, 249);
        const Color g3 = pressed ? RGB(225, 224, 216) : RGB(238, 237, 229);
        const Color g4 = pressed ? RGB(235, 234, 229) : RGB(215, 210, 198);
        ThreeBands(canvas, R, B, g1, g2, g3, g4, 4);
        DrawOutline(canvas, R, B,
                    pressed ? OutlineColors{RGB(215, 215, 204), RGB(179, 179, 168), RGB(157, 157, 146)}
                            : OutlineColors{RGB(232, 232, 221), RGB(216, 216, 205), RGB(206, 206, 195)});
    } else if (state == kChecked) {
        canvas.FillBox(1, 1, R - 1, B - 1, kWhite);
        DrawOutline(canvas, R, B, {RGB(203, 213, 214), RGB(152, 175, 190), RGB(122, 152, 175)});
    }
}

void GlossButton::DrawIconWCaption(int& vState) {
    if (image_.size() != size()) image_ = NewControlImage(size());
    const QSize picture = picture_.isNull() ? QSize(0, 0) : picture_.size();
    const PrefixText caption{caption_, font()};
    const QSize text = caption.Measure();
    const int pw = picture.width(), ph = picture.height();
    const int tw = text.width(), th = text.height();
    const int SW = width(), SH = height();
    const int inset = cornerRadius_ == 0 ? 8 : cornerRadius_;

    QPoint pictureAt, captionAt;
    switch (pictureAlignment_) {
    case 0:  // picture above the caption
        pictureAt = {(SW - pw) / 2 + 1, (SH - (ph + th)) / 2 + 1};
        captionAt = {std::abs(SW / 2 - tw / 2), std::abs(SH / 2 + ph / 2 - th / 2)};
        break;
    case 1:  // picture below the caption
        pictureAt = {(SW - pw) / 2, (SH - (ph - th)) / 2 + 1};
        captionAt = {std::abs(SW / 2 - tw / 2), std::abs(SH / 2 - (ph + th) / 2)};
        break;
    case 2:  // picture at the left
        pictureAt = {inset, (SH - ph) / 2 + 1};
        captionAt = {std::abs(SW / 2 - tw / 2), std::abs(SH / 2 - th / 2)};
        break;
    case 3:  // picture at the right
        pictureAt = {SW - inset - pw, (SH - ph) / 2 + 1};
        captionAt = {std::abs(SW / 2 - tw / 2), std::abs(SH / 2 - th / 2)};
        break;
    default: break;  // both at the top-left corner
    }
    if (vState == kPressed) {
        pictureAt += QPoint(1, 1);
        captionAt += QPoint(1, 1);
    }

    const Color ink = vState == kHover && captionHighLite_ ? captionHighLiteColor_ : foreColor_;
    caption.Draw(image_, captionAt, ink, !enabled_);

    if (!picture_.isNull()) {
        PictureEffect effect = PictureEffect::Normal;
        if (!enabled_) effect = PictureEffect::Disabled;
        else if (vState == kHover && iconHighLite_) effect = PictureEffect::Mono;
        DrawPicture(image_, pictureAt, picture_, effect, iconHighLiteColor_);
    }
    drawnState_ = vState;
    update();
}

Color GlossButton::BlendColors(Color color1, Color color2, int& percentage) const {
    return controls::BlendColors(color1, color2, percentage);
}

void GlossButton::GetRGB(int& r, int& g, int& b, Color color) const {
    r = color.Red();
    g = color.Green();
    b = color.Blue();
}

void GlossButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.size() != size()) painter.fillRect(rect(), Qt::white);  // nothing drawn yet
    painter.drawImage(0, 0, image_);
}

}  // namespace controls
