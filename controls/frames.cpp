/*
 * Implements vdFrames, a QWidget that paints its whole look into an off-screen image and copies
 * that image to the screen on paint. Most setters store a field and call Changed, which emits
 * PropertyChanged and repaints. SetStyle first applies a preset of colours and alignment, and
 * SetThemeColor recomputes the theme colours. ReadProperties fills every field from the store and
 * only then derives the palette, text flags, font and theme before painting. PaintFrame draws the
 * style's frame, bands and gradients with FramePainter and RoundRect, then lays out and draws the
 * caption and icon.
 */
#include "controls/frames.h"

#include "controls/draw_extra.h"
#include "controls/paint_helpers.h"
#include "controls/property_store.h"
#include "core/numbers.h"

#include <QFontMetrics>
#include <QPainter>

namespace controls {

namespace {

// Layout constants of the painting, in pixels.
constexpr int kBandHeight = 3;
// The inset of the style-0 caption gap from the left edge, and of the style-2 caption box on both
// sides.
constexpr int kBoxInset = 15;
// The extra width of the style-0 caption gap, the gap between icon and caption, and the icon's
// inset from the edge outside style 2.
constexpr int kTextMargin = 6;
// The ellipse size of rounded frame corners, and of the style-3 caption bar when its corners are
// rounded.
constexpr int kCornerEllipse = 10;

// Text flags as the platform's text drawing knows them: single line, vertically centred, and
// left, centred or right.
constexpr int kFlagsLeft = 36;
constexpr int kFlagsCentred = 37;
constexpr int kFlagsRight = 38;

// WriteProperties compares against these defaults, so a field equal to one of them is not stored.
constexpr Color kDefaultTextBoxColor = Color(0xFFFFFF);
constexpr Color kDefaultColorFrom = Color(0x9E9EFF);
constexpr Color kDefaultColorTo = Color(0xF0F0FF);
constexpr Color kStyle0TextColor = Color(0xCF3603);
constexpr Color kCaptionBoxColor = Color(0xB0EFF0);
constexpr Color kStyle3FillColor = Color(0xE0FFFF);

// Half to even: 2.5 gives 2 and 3.5 gives 4, which settles odd centring offsets below.
int Rounded(double value) { return int(core::RoundHalfEven(value)); }

// Each channel is the rounded mean; red 129 and 255 give 192, and 1 and 2 give 1.5, rounded to 2.
// Mixed with white it lightens a theme colour.
Color AverageColor(Color a, Color b) {
    return RGB(Rounded((a.Red() + b.Red()) / 2.0), Rounded((a.Green() + b.Green()) / 2.0),
               Rounded((a.Blue() + b.Blue()) / 2.0));
}

// The drawing primitives of the panel, on its painting. Lines leave out their end pixel.
class FramePainter {
public:
    // The image is held by reference, so it must outlive the painter.
    explicit FramePainter(QImage& image) : image_(image), canvas_(image) {}

    void DrawLine(int x1, int y1, int x2, int y2, Color colour) {
        canvas_.Line(x1, y1, x2, y2, colour);
    }

    // Each side ends where the next begins, so with end pixels left out every corner is set once
    // and the outline spans w + 1 by h + 1 pixels.
    void DrawRectangle(int x, int y, int w, int h, Color colour) {
        DrawLine(x, y, x + w, y, colour);
        DrawLine(x + w, y, x + w, y + h, colour);
        DrawLine(x + w, y + h, x, y + h, colour);
        DrawLine(x, y + h, x, y, colour);
    }

    // n + 1 lines from the start colour to the end colour. A count of 0 draws the single line in
    // the start colour instead of dividing by it; a negative count draws nothing.
    void DrawGradient(Color start, Color end, int x1, int y, int x2, int n) {
        if (n < 0) return;
        for (int i = 0; i <= n; ++i) {
            auto channel = [&](int from, int to) {
                // Red from 100 to 200 with n = 4 gives 100, 125, 150, 175 and 200 on rows y to y +
                // 4.
                return n == 0 ? from : Rounded(from + double((to - from) * i) / n);
            };
            const Color colour = RGB(channel(start.Red(), end.Red()),
                                     channel(start.Green(), end.Green()),
                                     channel(start.Blue(), end.Blue()));
            DrawLine(x1, y + i, x2, y + i, colour);
        }
    }

    // The border is drawn after the gradient so that it overwrites the gradient's outer rows and
    // columns.
    void DrawGradientBox(Color start, Color end, int x, int y, int x2, int h, Color border) {
        DrawGradient(start, end, x, y, x2, h);
        DrawRectangle(x, y, x2, h, border);
    }

    // Nine dark dots with a light edge below and to the right, centred in a band.
    void DrawGrip(Color light, Color dark, int bandHeight) {
        // Each rectangle of size 1 sets a 2 by 2 block. The light block is offset by one and drawn
        // first, so the dark block covers it except for its lower and right edge.
        const int x0 = Rounded((image_.width() - 34) / 2.0);
        const int y0 = Rounded((bandHeight - 2) / 2.0);
        for (int i = 0; i < 9; ++i) {
            DrawRectangle(x0 + 4 * i + 1, y0 + 1, 1, 1, light);
            DrawRectangle(x0 + 4 * i, y0, 1, 1, dark);
        }
    }

private:
    QImage& image_;
    PixelCanvas canvas_;
};

}  // namespace

// ApplyThemeColors runs with theme 0, so the theme colours hold the first theme before any
// property is loaded.
vdFrames::vdFrames(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    font_ = ContainerFont();
    iconSize_ = 16;
    themeColor_ = 0;
    ApplyThemeColors();
    textBoxHeight_ = 22;
    alignment_ = 2;
    iconAlignment_ = 0;
}

// With a parent, the Window colour of the parent's palette as a plain colour. Without one, the
// system button face value, which Translated resolves when it is drawn.
Color vdFrames::ContainerBackColor() const {
    return parentWidget() ? Color::FromQColor(parentWidget()->palette().color(QPalette::Window))
                          : SystemColor(kColorButtonFace);
}

// With no parent to take the font from, a fixed face and size are used.
QFont vdFrames::ContainerFont() const {
    if (parentWidget()) return parentWidget()->font();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    return font;
}

// PaintFrame is not called here, so the painting keeps its earlier state until a resize or a
// setter repaints it.
void vdFrames::InitProperties() {
    caption_ = objectName();
    backColor_ = ContainerBackColor();
    fillColor_ = ContainerBackColor();
    roundedCorner_ = true;
    roundedCornerTxtBox_ = false;
    style_ = 1;
    themeColor_ = 0;  // the theme colours are not applied again
    textColor_ = kBlack;
    frameColor_ = kBlack;
    textBoxColor_ = kDefaultTextBoxColor;
    textBoxHeight_ = 22;
    SetTextAlignFlags();
}

// Every field is read before any derived state is computed, because ApplyThemeColors for theme 5
// reads colorFrom_, colorTo_ and frameColor_.
void vdFrames::ReadProperties(const PropertyStore& store) {
    frameColor_ = store.Read(QStringLiteral("FrameColor"), kBlack);
    backColor_ = store.Read(QStringLiteral("BackColor"), ContainerBackColor());
    fillColor_ = store.Read(QStringLiteral("FillColor"), ContainerBackColor());
    textBoxColor_ = store.Read(QStringLiteral("TextBoxColor"), kDefaultTextBoxColor);
    style_ = store.Read(QStringLiteral("Style"), 1);
    roundedCorner_ = store.Read(QStringLiteral("RoundedCorner"), true);
    roundedCornerTxtBox_ = store.Read(QStringLiteral("RoundedCornerTxtBox"), false);
    caption_ = store.Read(QStringLiteral("Caption"), objectName());
    textBoxHeight_ = store.Read(QStringLiteral("TextBoxHeight"), 22);
    textColor_ = store.Read(QStringLiteral("TextColor"), kBlack);
    alignment_ = store.Read(QStringLiteral("Alignment"), 2);
    iconAlignment_ = store.Read(QStringLiteral("IconAlignment"), 0);
    // The font is kept in a local and handed to ApplyFont below, which takes over only some of its
    // attributes.
    const QFont font = store.Read(QStringLiteral("Font"), ContainerFont());
    picture_ = store.Read(QStringLiteral("Picture"), QPixmap());
    iconSize_ = qint16(store.Read(QStringLiteral("IconSize"), 16));
    themeColor_ = store.Read(QStringLiteral("ThemeColor"), 0);
    colorFrom_ = store.Read(QStringLiteral("ColorFrom"), kDefaultColorFrom);
    colorTo_ = store.Read(QStringLiteral("ColorTo"), kDefaultColorTo);

    UseBackColor();
    SetTextAlignFlags();
    ApplyFont(font);
    ApplyThemeColors();
    PaintFrame();
}

void vdFrames::WriteProperties(PropertyStore& store) const {
    store.Write(QStringLiteral("FrameColor"), frameColor_, kBlack);
    store.Write(QStringLiteral("BackColor"), backColor_, ContainerBackColor());
    store.Write(QStringLiteral("FillColor"), fillColor_, ContainerBackColor());
    store.Write(QStringLiteral("TextBoxColor"), textBoxColor_, kDefaultTextBoxColor);
    store.Write(QStringLiteral("Style"), style_, 1);
    store.Write(QStringLiteral("RoundedCorner"), roundedCorner_, true);
    store.Write(QStringLiteral("RoundedCornerTxtBox"), roundedCornerTxtBox_, false);
    store.Write(QStringLiteral("Caption"), caption_, objectName());
    store.Write(QStringLiteral("TextBoxHeight"), textBoxHeight_, 22);
    store.Write(QStringLiteral("TextColor"), textColor_, kBlack);
    store.Write(QStringLiteral("Alignment"), alignment_, 2);
    store.Write(QStringLiteral("IconAlignment"), iconAlignment_, 0);
    store.Write(QStringLiteral("Font"), font_, ContainerFont());
    // A null picture removes any stored key instead of writing an empty value.
    if (picture_.isNull())
        store.Remove(QStringLiteral("Picture"));
    else
        store.Write(QStringLiteral("Picture"), picture_);
    store.Write(QStringLiteral("IconSize"), iconSize_, 16);
    store.Write(QStringLiteral("ThemeColor"), themeColor_, 0);
    store.Write(QStringLiteral("ColorFrom"), colorFrom_, kDefaultColorFrom);
    store.Write(QStringLiteral("ColorTo"), colorTo_, kDefaultColorTo);
}

// --- Properties ------------------------------------------------------------------------------

void vdFrames::Changed(const QString& name) {
    // The signal goes out before the repaint, so listeners see the new value while the old
    // painting is still shown.
    emit PropertyChanged(name);
    PaintFrame();
}

// Assigns and then calls Changed with the key name, for properties that have no derived state to
// update.
template <typename T>
void vdFrames::Store(T& field, const T& value, const char* name) {
    field = value;
    Changed(QLatin1String(name));
}

void vdFrames::SetFrameColor(Color value) {
    frameColor_ = value;
    // Only theme 5 takes its border from FrameColor, so the border in effect follows the new value
    // at once; other themes keep their own border.
    if (themeColor_ == 5) themeBorder_ = value;
    Changed(QStringLiteral("FrameColor"));
}

void vdFrames::SetFillColor(Color value) { Store(fillColor_, value, "FillColor"); }
void vdFrames::SetRoundedCornerTxtBox(bool value) {
    Store(roundedCornerTxtBox_, value, "RoundedCornerTxtBox");
}
void vdFrames::SetRoundedCorner(bool value) { Store(roundedCorner_, value, "RoundedCorner"); }

void vdFrames::SetCaption(const QString& value) {
    // The caption repaints without marking the design changed.
    caption_ = value;
    PaintFrame();
}

void vdFrames::SetAlignment(int value) {
    alignment_ = value;
    // The flags are derived before the repaint, since PaintFrame takes the caption's horizontal
    // alignment from textFlags_, not from alignment_.
    SetTextAlignFlags();
    Changed(QStringLiteral("Alignment"));
}

void vdFrames::SetStyle(int value) {
    style_ = value;
    // Unlike Changed, the signal goes out before the preset overwrites the colour fields, and the
    // repaint comes after them.
    emit PropertyChanged(QStringLiteral("Style"));
    ApplyStylePreset();
    PaintFrame();
}

void vdFrames::SetTextBoxHeight(int value) { Store(textBoxHeight_, value, "TextBoxHeight"); }
void vdFrames::SetTextColor(Color value) { Store(textColor_, value, "TextColor"); }
void vdFrames::SetTextBoxColor(Color value) { Store(textBoxColor_, value, "TextBoxColor"); }

void vdFrames::SetBackColor(Color value) {
    backColor_ = value;
    // The widget palette is updated too, so the Window colour around children matches the painted
    // background.
    UseBackColor();
    Changed(QStringLiteral("BackColor"));
}

void vdFrames::SetFont(const QFont& value) {
    ApplyFont(value);
    Changed(QStringLiteral("Font"));
}

void vdFrames::SetPicture(const QPixmap& value) { Store(picture_, value, "Picture"); }

void vdFrames::SetIconSize(int value) {
    iconSize_ = qint16(value);
    Changed(QStringLiteral("IconSize"));
}

void vdFrames::SetIconAlignment(int value) { Store(iconAlignment_, value, "IconAlignment"); }

void vdFrames::SetThemeColor(int value) {
    // Assigning the current theme again does nothing: no signal and no repaint.
    if (value == themeColor_) return;
    themeColor_ = value;
    ApplyThemeColors();
    PaintFrame();
    // Here the signal follows the repaint, the reverse of Changed.
    emit PropertyChanged(QStringLiteral("ThemeColor"));
}

void vdFrames::SetColorFrom(Color value) {
    colorFrom_ = value;
    // themeFrom_ takes the value whatever the theme, so the gradient in effect changes at once
    // until ApplyThemeColors runs again.
    themeFrom_ = value;
    Changed(QStringLiteral("ColorFrom"));
}

void vdFrames::SetColorTo(Color value) {
    colorTo_ = value;
    themeTo_ = value;
    Changed(QStringLiteral("ColorTo"));
}

// --- Derived state ---------------------------------------------------------------------------

void vdFrames::UseBackColor() {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, backColor_.ToQColor());
    setPalette(colours);
}

void vdFrames::SetTextAlignFlags() {
    // Alignment 0 gives kFlagsLeft, 1 gives kFlagsRight, and 2, -1 or 7 give kFlagsCentred.
    textFlags_ = alignment_ == 0 ? kFlagsLeft : alignment_ == 1 ? kFlagsRight : kFlagsCentred;
}

void vdFrames::ApplyFont(const QFont& font) {
    // Only these four attributes are taken over; the given font object is not kept.
    font_.setBold(font.bold());
    font_.setItalic(font.italic());
    font_.setFamily(font.family());
    // A font sized in pixels reports a point size of -1, so the size falls back to 8.25 points.
    font_.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() : 8.25);
}

void vdFrames::ApplyThemeColors() {
    // Theme 1 and every value not listed here fall to the default case.
    switch (themeColor_) {
        case 0:
            themeFrom_ = RGB(129, 169, 226), themeTo_ = RGB(221, 236, 254),
            themeBorder_ = RGB(0, 0, 128);
            break;
        case 2:
            themeFrom_ = RGB(181, 197, 143), themeTo_ = RGB(247, 249, 225),
            themeBorder_ = RGB(63, 93, 56);
            break;
        case 3:
            themeFrom_ = RGB(194, 194, 171), themeTo_ = RGB(248, 248, 242),
            themeBorder_ = RGB(145, 145, 115);
            break;
        case 4:
            themeFrom_ = RGB(217, 172, 1), themeTo_ = RGB(255, 239, 165),
            themeBorder_ = RGB(117, 91, 30);
            break;
        case 5:
            // Theme 5 copies the custom colours as they stand now; later changes arrive through
            // SetColorFrom, SetColorTo and SetFrameColor.
            themeFrom_ = colorFrom_, themeTo_ = colorTo_, themeBorder_ = frameColor_;
            break;
        default:
            themeFrom_ = RGB(153, 151, 180), themeTo_ = RGB(244, 244, 251),
            themeBorder_ = RGB(75, 75, 111);
            break;
    }
}

void vdFrames::ApplyStylePreset() {
    // A style outside 0 to 4 keeps all its colours and flags, though SetStyle still repaints.
    if (style_ < 0 || style_ > 4) return;
    struct Preset {
        Color text, frame, textBox;
        int alignment;
    };
    static const Preset presets[] = {
        {kStyle0TextColor, RGB(195, 195, 195), kDefaultTextBoxColor, 0},
        {kBlack, kBlack, kDefaultTextBoxColor, 2},
        {kBlack, Color(0x6A6A6A), kCaptionBoxColor, 2},
        {kBlack, kBlack, kCaptionBoxColor, 2},
        {kBlack, kBlack, kDefaultTextBoxColor, 2},
    };
    // style_ is 0 to 4 here, so the index stays inside the five presets.
    const Preset& preset = presets[style_];
    textColor_ = preset.text;
    frameColor_ = preset.frame;
    textBoxColor_ = preset.textBox;
    textBoxHeight_ = 22;
    alignment_ = preset.alignment;
    // Extras beyond the table: style 0 takes the container colour as its fill, and style 3 forces
    // rounded frame corners and its own fill.
    switch (style_) {
        case 0: fillColor_ = ContainerBackColor(); break;
        // The stored theme becomes 0; the colours in effect stay until the next load.
        case 1: case 4: themeColor_ = 0; break;
        case 2: roundedCornerTxtBox_ = true; break;
        case 3: roundedCorner_ = true; fillColor_ = kStyle3FillColor; break;
    }
    // Needed because the preset may have changed alignment_.
    SetTextAlignFlags();
}

// --- Painting --------------------------------------------------------------------------------

void vdFrames::PaintFrame() {
    // A new image replaces the old one on every call, so nothing from an earlier style survives.
    const int W = width(), H = height();
    painting_ = NewControlImage(QSize(W, H));
    // With no area to draw, the new image is left unfilled, nothing is drawn and no update is
    // requested.
    if (W <= 0 || H <= 0) return;
    painting_.fill(backColor_.ToQColor());
    FramePainter draw(painting_);
    const QFont drawingFont = InstalledFont(font_);

    int captionWidth = 0, captionHeight = 0, frameTop = 0;
    if (!caption_.isEmpty()) {
        // Metrics are taken only for a non-empty caption. frameTop puts the style-0 border through
        // the middle of the text line: a height of 13 gives 6.5, rounded to 6.
        const QFontMetrics metrics(drawingFont, &painting_);
        captionWidth = metrics.horizontalAdvance(caption_);
        captionHeight = metrics.height();
        frameTop = Rounded(captionHeight / 2.0);
    }
    const int corner = roundedCorner_ ? kCornerEllipse : 0;
    const int tbh = textBoxHeight_;
    const Color white = kWhite;
    // Styles 1 and 4 share the body: a gradient to about 80 per cent of the height, the frame's
    // fill below it.
    auto drawBody = [&] {
        // The gradient starts at row 7 + tbh and runs n + 1 rows, leaving about the bottom fifth
        // for the fill. H 200 and tbh 22 give n = 200 - 29 - 40 = 131, with the last row at 160.
        const int n = Rounded(H - (7 + tbh) - 0.2 * H);
        // Both ends are lightened halfway toward white, and the gradient runs from the To colour
        // to the From colour.
        draw.DrawGradient(AverageColor(themeTo_, white), AverageColor(themeFrom_, white), 1,
                          7 + tbh, W - 1, n);
    };

    QRect textArea;  // left, top, right, bottom kept as in the platform's rectangles
    int textLeft = 0, textTop = 0, textRight = 0, textBottom = 0;
    int iconLeft = style_ == 2 ? 27 : 0;
    int iconTop = 0;
    bool hasTextArea = true;

    switch (style_) {
        case 0: {
            RoundRect(painting_, 0, frameTop, W, H, corner, corner, frameColor_, fillColor_);
            if (!caption_.isEmpty()) {
                // Left puts the gap at 15, right ends it near the right edge, and centred uses the
                // rounded middle; W 200 with a caption 50 wide and centred gives x = 75.
                const int x = alignment_ == 0   ? kBoxInset
                              : alignment_ == 1 ? W - captionWidth - (kBoxInset + kTextMargin)
                                                : Rounded((W - captionWidth) / 2.0);
                // A line in the fill colour over the top border opens the gap the caption sits in;
                // the gap is 6 pixels wider than the text.
                draw.DrawLine(x, frameTop, x + captionWidth + kTextMargin, frameTop, fillColor_);
                // The caption area is inset 3 pixels into the gap, which centres the text in it.
                textLeft = x + 3, textTop = 0, textRight = x + captionWidth + 3,
                textBottom = captionHeight;
            }
            break;
        }
        case 1: {
            // Styles 1 to 3 start the frame at half the caption band, so its top border passes
            // behind the band.
            frameTop = Rounded(tbh / 2.0);
            RoundRect(painting_, 0, frameTop, W, H, corner, corner, themeBorder_,
                      AverageColor(themeFrom_, white));
            // Three stacked boxes: a thin band, the caption band of height tbh, and another thin
            // band. Neighbouring boxes share a row, and that row takes the later box's border.
            draw.DrawGradientBox(themeTo_, themeFrom_, 0, 0, W - 1, kBandHeight, themeBorder_);
            draw.DrawGradientBox(themeTo_, themeFrom_, 0, kBandHeight, W - 1, tbh, themeBorder_);
            draw.DrawGradientBox(themeTo_, themeFrom_, 0, kBandHeight + tbh, W - 1, kBandHeight,
                                 themeBorder_);
            drawBody();
            textLeft = 6, textTop = 4, textRight = W - 6, textBottom = tbh + 2;
            // The icon is centred in the band but never placed above row 5; tbh 22 and IconSize 16
            // give (28 - 16) / 2 = 6.
            iconTop = std::max(5, Rounded((tbh + 6 - iconSize_) / 2.0));
            break;
        }
        case 2: {
            frameTop = Rounded(tbh / 2.0);
            RoundRect(painting_, 0, frameTop, W, H, corner, corner, frameColor_, fillColor_);
            // An ellipse as wide and high as the band makes the box ends fully round.
            const int box = roundedCornerTxtBox_ ? tbh : 0;
            RoundRect(painting_, kBoxInset, 0, W - kBoxInset, tbh, box, box, frameColor_,
                      textBoxColor_);
            textLeft = 24, textTop = 0, textRight = W - 24, textBottom = tbh - 1;
            iconTop = Rounded((tbh - iconSize_) / 2.0);
            // When the icon is taller than the band the offset is negative and becomes 3, not 0;
            // tbh 22 with IconSize 32 gives -5, then 3.
            if (iconTop < 0) iconTop = 3;
            break;
        }
        case 3: {
            frameTop = Rounded(tbh / 2.0);
            RoundRect(painting_, 0, frameTop, W, H, corner, corner, frameColor_, fillColor_);
            const int box = roundedCornerTxtBox_ ? kCornerEllipse : 0;
            RoundRect(painting_, 0, 0, W, tbh, box, box, frameColor_, textBoxColor_);
            textLeft = 6, textTop = 0, textRight = W - 6, textBottom = tbh - 1;
            iconTop = Rounded((tbh - iconSize_) / 2.0);
            if (iconTop < 0) iconTop = 3;
            break;
        }
        case 4: {
            frameTop = 0;
            RoundRect(painting_, 0, 0, W, H, corner, corner, kBlack,
                      AverageColor(themeFrom_, white));
            // Style 4 starts with a 6-pixel band that holds the grip, then a black line under the
            // caption band.
            draw.DrawGradientBox(white, themeFrom_, 0, 0, W - 1, 6, kBlack);
            draw.DrawGrip(white, AverageColor(kBlack, themeFrom_), 6);
            draw.DrawLine(0, 6 + tbh, W - 1, 6 + tbh, kBlack);
            drawBody();
            textLeft = 6, textTop = 8, textRight = W - 6, textBottom = tbh + 6;
            // tbh 22 and IconSize 16 give 3 + 6 = 9; row 8 is the highest the icon may sit.
            iconTop = std::max(8, Rounded((tbh - iconSize_) / 2.0) + 6);
            break;
        }
        default:
            hasTextArea = false;  // neither frame nor caption
            break;
    }

    // Style 0 never shows the picture, even when one is set.
    const bool drawIcon = !picture_.isNull() && style_ != 0;
    if (drawIcon) {
        // The icon's room is taken from the caption area; a centred caption loses it on both sides
        // so it stays centred on the panel.
        const int room = kTextMargin + iconSize_;
        const bool centred = alignment_ != 0 && alignment_ != 1;
        if (iconAlignment_ == 0) {
            textLeft += room;
            if (centred) textRight -= room;
            iconLeft = style_ == 2 ? 27 : kTextMargin;
        } else if (iconAlignment_ == 1) {
            textRight -= room;
            if (centred) textLeft += room;
            // A right-hand icon keeps the same inset from the right edge; W 200 and IconSize 16
            // outside style 2 give 200 - 6 - 16 = 178.
            iconLeft = W - (style_ == 2 ? 27 : kTextMargin) - iconSize_;
        }
    }

    QPainter painter(&painting_);
    if (!caption_.isEmpty() && hasTextArea) {
        // QRect's bottom-right corner is inclusive, so the exclusive right and bottom are reduced
        // by one.
        textArea = QRect(QPoint(textLeft, textTop), QPoint(textRight - 1, textBottom - 1));
        const int horizontal = textFlags_ == kFlagsLeft    ? Qt::AlignLeft
                               : textFlags_ == kFlagsRight ? Qt::AlignRight
                                                           : Qt::AlignHCenter;
        painter.save();
        // The clip keeps a long caption inside its area instead of running over the frame or the
        // icon.
        painter.setClipRect(textArea);
        painter.setFont(drawingFont);
        painter.setPen(textColor_.ToQColor());
        // TextShowMnemonic draws a letter marked with an ampersand underlined instead of showing
        // the ampersand.
        painter.drawText(textArea,
                         horizontal | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                         caption_);
        painter.restore();
    }
    // A zero or negative size skips the icon, even though its room was already taken from the
    // caption area.
    if (drawIcon && iconSize_ > 0)
        painter.drawPixmap(QRect(iconLeft, iconTop, iconSize_, iconSize_), picture_);
    painter.end();
    // update() only schedules a paint event, and paintEvent copies painting_ to the screen.
    update();
}

void vdFrames::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The painting is sized to the widget, so each resize redraws it.
    PaintFrame();
}

void vdFrames::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A painting of the wrong size, as before the first resize, is redrawn before it is copied.
    if (painting_.size() != size()) PaintFrame();
    painter.drawImage(0, 0, painting_);
}

}  // namespace controls
