// The glossy faces of the button: the gel Styles 2 to 5 and 7 (face colour, elliptical glow,
// border and white shine) and the pixel-shaded Style 6.

#include <algorithm>
#include <cstdlib>

#include "controls/gloss_button.h"
#include "controls/gloss_button_shape.h"
#include "controls/paint_helpers.h"
#include "core/numbers.h"

namespace controls {
namespace {

// Halves round to even, so 2.5 gives 2 and 3.5 gives 4.
int Nearest(double value) { return int(core::RoundHalfEven(value)); }

// Mix hands BlendColors its own copy of percentage, so any change made through the reference stays
// local. The direct call with borderBrightness_ in PaintGel does not get this protection.
Color Mix(Color from, Color to, int percentage) { return BlendColors(from, to, percentage); }

}  // namespace

// Where a gel style puts its shine and its glow.
struct GlossButton::GelLayout {
    // ShineBase is 0 for every style here, so the shine percentage is ShineGain * y /
    // cornerRadius_.
    int ShineBase = 0;
    int ShineGain = 0;
    int ShineLeft = 0, ShineTop = 0, ShineRight = 0, ShineBottom = 0;
    int ShineCorner = 0;
    // The glow half-axes are given as per cent of the width and height.
    int GlowWidthPct = 0, GlowHeightPct = 0;
    int GlowCenterX = 0, GlowCenterY = 0;
    int GlowGain = 0;
};

// An unknown state returns false, and the caller then paints no face.
bool GlossButton::FaceColorFor(int state, Color* color) const {
    switch (state) {
    case kNormal:
    case kFocused: *color = colorButtonUp_; return true;
    case kHover: *color = colorButtonHover_; return true;
    case kPressed:
    case kChecked: *color = colorButtonDown_; return true;
    default: return false;
    }
}

void GlossButton::PaintGelStyle(int state) {
    Color base;
    if (!FaceColorFor(state, &base)) return;
    // r is cornerRadius_ from the last BuildWindowRegion.
    const int r = cornerRadius_, W = width(), H = height();
    GelLayout g;
    // By default the glow is centred on the bottom edge and the shine reaches W + 2r; styles
    // override these values.
    g.GlowCenterX = Nearest(W / 2.0);
    g.GlowCenterY = H;
    g.ShineRight = W + 2 * r;
    switch (style_) {
    case 2:
        g.ShineGain = 50;
        g.ShineLeft = r / 2;
        g.ShineTop = 1;
        g.ShineBottom = Nearest(1.1 * r);
        g.ShineCorner = r / 2;
        g.GlowWidthPct = 300;
        g.GlowHeightPct = 60;
        g.GlowGain = 120;
        break;
    case 3:
        g.ShineGain = 70;
        g.ShineLeft = r / 3;
        g.ShineBottom = 12;
        g.ShineCorner = 10;
        g.GlowWidthPct = 200;
        // A button of no height has no glow (the formula would divide by zero).
        g.GlowHeightPct = H == 0 ? 0 : std::min(100 - 700 / H, 80);
        g.GlowGain = 130;
        break;
    case 4:
        g.ShineGain = 70;
        g.ShineLeft = r / 3 - 1;
        g.ShineBottom = r;
        g.ShineCorner = r / 2;
        g.GlowWidthPct = 200;
        g.GlowHeightPct = 70;
        g.GlowGain = 130;
        break;
    case 5:
        g.ShineGain = 40;
        g.ShineLeft = -(r / 2) - 1;
        g.ShineTop = -r;
        g.ShineBottom = r + 1;
        g.ShineCorner = r;
        g.GlowWidthPct = 60;
        g.GlowHeightPct = 60;
        g.GlowGain = 130;
        break;
    case 7:
        g.ShineGain = 50;
        g.ShineLeft = Nearest(r / 2.0);
        g.ShineTop = 2;
        g.ShineRight = W - r;
        g.ShineBottom = r + 1;
        g.ShineCorner = Nearest(r / 2.0);
        g.GlowWidthPct = 60;
        g.GlowHeightPct = 60;
        g.GlowCenterY = Nearest(H / 2.0);
        g.GlowGain = 100;
        break;
    default: return;
    }
    PaintGel(base, g);
}

void GlossButton::PaintGel(Color base, const GelLayout& g) {
    // This guards the division in the shine percentage; note that it writes the member.
    if (cornerRadius_ < 1) cornerRadius_ = 1;
    Color face = base;
    Color shine = colorBright_;
    // A disabled button paints a fixed grey face with a white shine.
    if (!enabled_) {
        face = RGB(192, 192, 176);
        shine = kWhite;
    }
    Color border;
    // For example, 30 gives a border 30% of the way to white, and -40 gives Mix(face, kBlack, 40).
    if (borderBrightness_ >= 0) {
        border = controls::BlendColors(face, kWhite, borderBrightness_);  // lowers the member to 100
    } else {
        border = Mix(face, kBlack, -borderBrightness_);
    }

    PixelCanvas canvas(image_);
    const int W = width(), H = height();
    canvas.FillRect(0, 0, W, H, face);
    PaintGlow(face, shine, g);

    // Border and shine, row by row over the left half; the scan reaches row H and column W,
    // which the canvas clips.
    for (int y = 0; y <= H; ++y) {
        for (int x = 0; x <= W / 2; ++x) {
            // Pixels outside the inset rounded region form the border and are mirrored to column W
            // - x.
            if (!paintRegion_.contains(QPoint(x, y))) {
                canvas.SetPixel(x, y, border);
                canvas.SetPixel(W - x, y, border);
            } else if (InRoundRect(x, y, g.ShineLeft, g.ShineTop, g.ShineRight, g.ShineBottom,
                                   2 * g.ShineCorner, 2 * g.ShineCorner)) {
                // The first shine pixel of a row draws that row's whole span and stops the scan.
                // For Style 2 at 122 by 89, r = 45, so row 9 gets 50 * 9 / 45 = 10.
                const int percentage = g.ShineBase + (g.ShineGain * y) / cornerRadius_;
                canvas.Line(x, y, W - x + 1, y, Mix(kWhite, face, percentage));
                break;
            }
        }
    }
}

void GlossButton::PaintGlow(Color base, Color shine, const GelLayout& g) {
    // For Style 2 at 122 by 89, hx = 366 and hy = Nearest(53.4) = 53.
    const int hx = Nearest(width() * g.GlowWidthPct / 100.0);
    const int hy = Nearest(height() * g.GlowHeightPct / 100.0);
    if (hx <= 0 || hy <= 0) return;  // a zero half-axis leaves no glow to draw
    int left = g.GlowCenterX - hx, top = g.GlowCenterY - hy;
    int right = g.GlowCenterX + hx, bottom = g.GlowCenterY + hy;
    float stepX = 1, stepY = 1;
    // The longer axis shrinks faster so the rings keep the ellipse's shape. In the example above,
    // stepX is about 6.9, so shrinkX = 7 and shrinkY = 1.
    if (hx > hy) stepX = float(hx) / float(hy);
    else stepY = float(hy) / float(hx);
    const int shrinkX = Nearest(stepX), shrinkY = Nearest(stepY);

    PixelCanvas canvas(image_);
    Color brush = base;
    // The loop stops once the ellipse collapses. Each ring moves GlowGain * k / hy per cent from
    // base toward shine: k = 2 gives Nearest(4.53) = 5.
    for (int k = 1; right > left && bottom > top;) {
        canvas.FillEllipse(left, top, right, bottom, brush);
        left += shrinkX;
        right -= shrinkX;
        top += shrinkY;
        bottom -= shrinkY;
        ++k;
        brush = Mix(base, shine, Nearest(double(g.GlowGain) * k / hy));
    }
}

void GlossButton::PaintRoundStyle(int state) {
    Color base;
    if (FaceColorFor(state, &base)) PaintRoundPixels(base);
}

void GlossButton::PaintRoundPixels(Color base) {
    PixelCanvas canvas(image_);
    const int R = width() - 1, B = height() - 1;
    const int r = std::max(cornerRadius_, 1);  // before any shape was built
    // The border colour is halfway between black and the face colour.
    const Color border = Mix(kBlack, base, 50);
    Color shine = base;
    for (int y = 0; y <= B; ++y) {
        // Only rows above r recompute the shine; lower rows keep the last value. For example, with
        // r = 29, row 0 is white and row 28 is 28% toward base.
        if (y < r) shine = Mix(kWhite, base, (30 * y) / r);
        // 100 at the top and bottom rows, 0 in the middle; a one-row button is all edge.
        const int edge = B == 0 ? 100 : std::abs(((2 * y - B) * 100) / B);
        for (int x = 0; x <= R / 2; ++x) {
            Color color;
            // The inner rounded rectangle takes the face or the crescent, the ring between it and
            // the outer rectangle takes the border, and pixels outside both keep the cleared
            // image.
            if (InRoundedRect(x, y, 1, 1, R - 2, B - 2, r)) {
                const bool inCrescent = InRoundedRect(x, y, 4, 2, R - r, 2 * r - 1, (2 * r) / 3) &&
                                        !InRoundedRect(x, y, 4, r / 2, R - r, 2 * r - 1, (2 * r) / 3);
                color = inCrescent ? shine : Mix(base, colorBright_, edge);
            } else if (InRoundedRect(x, y, 0, 0, R, B, r)) {
                color = border;
            } else {
                continue;
            }
            canvas.SetPixel(x, y, color);
            canvas.SetPixel(R - x, y, color);
        }
    }
}

}  // namespace controls
