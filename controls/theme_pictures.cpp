#include "controls/theme_pictures.h"

#include "controls/ribbon_model.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace controls {

namespace {

// The system's colour for window text (index 8 of the system colours).
constexpr int kColorWindowText = 8;

const RibbonSkin kSkins[kSkinCount] = {
    {QStringLiteral("BLACK"), RGB(70, 70, 70), RGB(255, 255, 255), RGB(255, 255, 255),
     RGB(0, 0, 0), RGB(255, 255, 255), SystemColor(kColorWindowText)},
    {QStringLiteral("BLUE"), RGB(142, 176, 218), RGB(21, 66, 139), RGB(21, 66, 139),
     RGB(21, 66, 139), RGB(62, 106, 184), RGB(21, 66, 139)},
    {QStringLiteral("SILVER"), RGB(208, 212, 221), RGB(92, 98, 106), RGB(92, 98, 106),
     RGB(92, 98, 106), RGB(92, 98, 106), RGB(92, 98, 106)},
};

// Where the pieces lie on the bar, in pixels: the bar's top 26 rows are above the ribbon, the tab
// row takes the next 24, the category frames the 89 after that; a category's caption band starts
// at its row 68 and its dialog launcher at its row 71.
constexpr int kBarHiddenRows = 26;
constexpr int kTabRows = 24;
constexpr int kCategoryRows = 89;
constexpr int kCaptionBandRow = 68;
constexpr int kLauncherRow = 71;

// The colours of one skin's pictures. Light bodies go under dark captions and dark bands under
// light captions, as each skin's caption colours require.
struct Palette {
    QColor stripTop, stripBottom;  // the bar behind the tab row (tab captions)
    QColor bodyTop, bodyBottom;    // the bar behind the categories
    QColor barEdge;
    QColor selectedTabTop, selectedTabBottom, selectedTabBorder;  // selected tab caption
    QColor hoverTabTop, hoverTabBottom, hoverTabBorder;           // unselected tab caption
    QColor categoryTop, categoryBottom;                           // button captions
    QColor bandTop, bandBottom;                                   // category captions
    QColor categoryBorder;
    QColor hoverCategoryTop, hoverCategoryBottom, hoverBandTop, hoverBandBottom;
    QColor hoverCategoryBorder;
    QColor launcher, launcherHover;
    QColor marker, markerHover;  // the "more" marker under a button caption
    QColor backgroundTop, backgroundBottom;
};

const Palette kPalettes[kSkinCount] = {
    // BLACK: white tab and category captions on dark strips and bands, black button captions and
    // a black selected-tab caption on light grey.
    {QColor(54, 54, 54), QColor(28, 28, 28), QColor(83, 83, 83), QColor(58, 58, 58),
     QColor(20, 20, 20), QColor(246, 246, 246), QColor(214, 214, 214), QColor(140, 140, 140),
     QColor(96, 96, 96), QColor(72, 72, 72), QColor(150, 150, 150), QColor(245, 245, 245),
     QColor(208, 208, 208), QColor(88, 88, 88), QColor(62, 62, 62), QColor(128, 128, 128),
     QColor(252, 252, 252), QColor(224, 224, 224), QColor(104, 104, 104), QColor(78, 78, 78),
     QColor(190, 190, 190), QColor(200, 200, 200), QColor(255, 255, 255), QColor(0, 0, 0),
     QColor(60, 60, 60), QColor(74, 74, 74), QColor(38, 38, 38)},
    // BLUE: dark blue captions everywhere, on light blue.
    {QColor(206, 225, 250), QColor(186, 210, 242), QColor(201, 220, 245), QColor(180, 205, 238),
     QColor(120, 150, 190), QColor(255, 255, 255), QColor(226, 238, 253), QColor(141, 178, 227),
     QColor(230, 241, 255), QColor(210, 228, 252), QColor(160, 190, 232), QColor(233, 242, 254),
     QColor(205, 224, 248), QColor(214, 230, 250), QColor(196, 216, 243), QColor(141, 178, 227),
     QColor(244, 249, 255), QColor(218, 233, 252), QColor(226, 238, 253), QColor(208, 226, 250),
     QColor(110, 150, 210), QColor(62, 106, 184), QColor(21, 66, 139), QColor(21, 66, 139),
     QColor(10, 40, 100), QColor(191, 219, 255), QColor(142, 176, 218)},
    // SILVER: dark grey captions on light silver.
    {QColor(236, 238, 241), QColor(220, 224, 230), QColor(232, 234, 238), QColor(212, 216, 224),
     QColor(150, 156, 166), QColor(255, 255, 255), QColor(246, 247, 249), QColor(180, 186, 196),
     QColor(250, 251, 252), QColor(234, 236, 240), QColor(190, 196, 206), QColor(252, 252, 253),
     QColor(230, 233, 238), QColor(228, 231, 236), QColor(214, 218, 225), QColor(176, 182, 192),
     QColor(255, 255, 255), QColor(238, 240, 244), QColor(238, 240, 244), QColor(224, 228, 234),
     QColor(140, 146, 156), QColor(92, 98, 106), QColor(92, 98, 106), QColor(92, 98, 106),
     QColor(50, 54, 60), QColor(208, 212, 221), QColor(208, 212, 221)},
};

// The button backgrounds are the same warm highlight in every skin: light enough for black, blue
// and grey captions alike.
struct ButtonLook {
    QColor border, top, middleHigh, middleLow, bottom;
};
const ButtonLook kHoverButton{QColor(219, 206, 153), QColor(255, 252, 222), QColor(255, 236, 170),
                              QColor(255, 218, 108), QColor(255, 238, 176)};
const ButtonLook kPressedButton{QColor(194, 155, 89), QColor(255, 222, 170), QColor(253, 196, 120),
                                QColor(250, 170, 80), QColor(253, 210, 140)};

QColor Mix(const QColor& a, const QColor& b, double fraction) {
    auto channel = [&](int x, int y) { return int(x + (y - x) * fraction + 0.5); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()));
}

// The colour of row `row` of a gradient over `rows` rows.
QColor RowColor(const QColor& top, const QColor& bottom, int row, int rows) {
    return rows <= 1 ? top : Mix(top, bottom, double(row) / (rows - 1));
}

QImage Blank(QSize size, bool transparent) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(transparent ? Qt::transparent : Qt::black);
    return image;
}

void FillRows(QImage& image, const std::function<QColor(int row)>& colourOfRow) {
    for (int y = 0; y < image.height(); ++y) {
        const QRgb rgb = colourOfRow(y).rgb();
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, rgb);
    }
}

void Column(QImage& image, int x, int fromRow, int toRow, const QColor& colour) {
    for (int y = fromRow; y <= toRow; ++y) image.setPixel(x, y, colour.rgb());
}

void Row(QImage& image, int y, int fromColumn, int toColumn, const QColor& colour) {
    for (int x = fromColumn; x <= toColumn; ++x) image.setPixel(x, y, colour.rgb());
}

// The bar's colour at a row of its full height (142 rows, the first 26 out of sight).
QColor BarRow(const Palette& p, int row) {
    const int stripEnd = kBarHiddenRows + kTabRows;
    if (row < kBarHiddenRows) return p.stripTop;
    if (row < stripEnd) return RowColor(p.stripTop, p.stripBottom, row - kBarHiddenRows, kTabRows);
    return RowColor(p.bodyTop, p.bodyBottom, row - stripEnd, 142 - stripEnd);
}

// The bar behind the tab row, at a row of a tab picture.
QColor StripRow(const Palette& p, int row) { return BarRow(p, kBarHiddenRows + row); }

QImage Bar(const Palette& p, int width, bool leftEdge) {
    QImage image = Blank(QSize(width, 142), false);
    FillRows(image, [&](int row) { return BarRow(p, row); });
    if (leftEdge) Column(image, 0, 0, 141, p.barEdge);
    return image;
}

enum class Part { Left, Center, Right };

// A category frame (89 rows): a light body for the buttons, a band for the caption at its foot.
QImage CategoryFrame(const Palette& p, bool hovered, Part part, int width) {
    const QColor top = hovered ? p.hoverCategoryTop : p.categoryTop;
    const QColor bottom = hovered ? p.hoverCategoryBottom : p.categoryBottom;
    const QColor bandTop = hovered ? p.hoverBandTop : p.bandTop;
    const QColor bandBottom = hovered ? p.hoverBandBottom : p.bandBottom;
    const QColor border = hovered ? p.hoverCategoryBorder : p.categoryBorder;
    const int last = kCategoryRows - 1;
    QImage image = Blank(QSize(width, kCategoryRows), false);
    FillRows(image, [&](int row) {
        if (row == 0 || row == last) return border;
        if (row < kCaptionBandRow) return RowColor(top, bottom, row - 1, kCaptionBandRow - 1);
        return RowColor(bandTop, bandBottom, row - kCaptionBandRow, last - kCaptionBandRow);
    });
    const QColor bar = BarRow(p, kBarHiddenRows + kTabRows);
    if (part == Part::Left) {
        Column(image, 0, 0, last, border);
        Column(image, 1, 1, last - 1, Mix(top, Qt::white, 0.5));
        image.setPixel(0, 0, Mix(border, bar, 0.6).rgb());
        image.setPixel(0, last, Mix(border, bar, 0.6).rgb());
    } else if (part == Part::Right) {
        const int edge = width - 2;
        Column(image, edge, 0, last, border);
        Column(image, width - 1, 0, last, Mix(bar, Qt::black, 0.12));
        image.setPixel(edge, 0, Mix(border, bar, 0.6).rgb());
        image.setPixel(edge, last, Mix(border, bar, 0.6).rgb());
    }
    return image;
}

// A tab (24 rows) with rounded upper corners; its foot opens into the category row below.
QImage Tab(const Palette& p, bool selected, Part part, int width) {
    const QColor top = selected ? p.selectedTabTop : p.hoverTabTop;
    const QColor bottom = selected ? p.selectedTabBottom : p.hoverTabBottom;
    const QColor border = selected ? p.selectedTabBorder : p.hoverTabBorder;
    const int last = kTabRows - 1;
    QImage image = Blank(QSize(width, kTabRows), false);
    FillRows(image, [&](int row) {
        if (row == 0) return StripRow(p, 0);
        if (row == 1) return border;
        return RowColor(top, bottom, row - 2, kTabRows - 2);
    });
    if (part == Part::Center) return image;
    // The edge: a border column 3 pixels in from the outside, rounded into the top border.
    const bool left = part == Part::Left;
    auto x = [&](int fromOutside) { return left ? fromOutside : width - 1 - fromOutside; };
    for (int row = 0; row <= last; ++row)
        for (int c = 0; c < 3; ++c) image.setPixel(x(c), row, StripRow(p, row).rgb());
    Column(image, x(3), 4, last, border);
    image.setPixel(x(3), 3, Mix(border, StripRow(p, 3), 0.5).rgb());
    image.setPixel(x(4), 2, border.rgb());
    image.setPixel(x(4), 1, StripRow(p, 1).rgb());
    image.setPixel(x(5), 1, Mix(border, StripRow(p, 1), 0.4).rgb());
    image.setPixel(x(3), 1, StripRow(p, 1).rgb());
    image.setPixel(x(3), 2, StripRow(p, 2).rgb());
    return image;
}

// The dialog launcher (15 x 14): a corner with an arrow pointing to the bottom right, on the
// category's caption band.
QImage Launcher(const Palette& p, int look) {
    QImage image = Blank(QSize(15, 14), false);
    const bool hovered = look > 0;
    const QColor bandTop = hovered ? p.hoverBandTop : p.bandTop;
    const QColor bandBottom = hovered ? p.hoverBandBottom : p.bandBottom;
    const int bandRows = kCategoryRows - 1 - kCaptionBandRow;
    FillRows(image, [&](int row) {
        return RowColor(bandTop, bandBottom, kLauncherRow - kCaptionBandRow + row, bandRows);
    });
    QColor glyph = look == 0 ? p.launcher : p.launcherHover;
    if (look == 2) {
        // Under the pointer: the launcher lights up like a button.
        FillRows(image, [&](int row) {
            return RowColor(kHoverButton.middleHigh, kHoverButton.middleLow, row, 14);
        });
        Row(image, 0, 0, 14, kHoverButton.border);
        Row(image, 13, 0, 14, kHoverButton.border);
        Column(image, 0, 0, 13, kHoverButton.border);
        Column(image, 14, 0, 13, kHoverButton.border);
        glyph = QColor(60, 40, 0);
    }
    const int ox = 4, oy = 3;
    Row(image, oy, ox, ox + 4, glyph);
    Column(image, ox, oy, oy + 4, glyph);
    for (int i = 2; i <= 6; ++i) image.setPixel(ox + i, oy + i, glyph.rgb());
    Row(image, oy + 6, ox + 3, ox + 6, glyph);
    Column(image, ox + 6, oy + 3, oy + 6, glyph);
    return image;
}

// The "more" marker (5 x 4): a small triangle pointing down, the rest see-through.
QImage Marker(const QColor& colour) {
    QImage image = Blank(QSize(5, 4), true);
    Row(image, 1, 0, 4, colour);
    Row(image, 2, 1, 3, colour);
    image.setPixel(2, 3, colour.rgb());
    return image;
}

// A button's hover or pressed background (66 rows); the outer corners of the edges see-through.
QImage ButtonBackground(const ButtonLook& look, Part part, int width) {
    const int last = 65, split = 26;
    QImage image = Blank(QSize(width, 66), part != Part::Center);
    auto fill = [&](int row) {
        return row < split ? RowColor(look.top, look.middleHigh, row, split)
                           : RowColor(look.middleLow, look.bottom, row - split, 66 - split);
    };
    for (int x = 0; x < width; ++x)
        for (int y = 0; y <= last; ++y) image.setPixel(x, y, fill(y).rgb());
    Row(image, 0, 0, width - 1, look.border);
    Row(image, last, 0, width - 1, look.border);
    if (part == Part::Center) return image;
    const bool left = part == Part::Left;
    auto x = [&](int fromOutside) { return left ? fromOutside : width - 1 - fromOutside; };
    const QColor see(Qt::transparent);
    for (int y : {0, 1, last - 1, last}) image.setPixelColor(x(0), y, see);
    image.setPixelColor(x(1), 0, see);
    image.setPixelColor(x(1), last, see);
    Column(image, x(0), 2, last - 2, look.border);
    image.setPixel(x(1), 1, look.border.rgb());
    image.setPixel(x(1), last - 1, look.border.rgb());
    Column(image, x(1), 2, last - 2, Mix(fill(20), Qt::white, 0.6));
    return image;
}

// The window background the hosts copy: a soft gradient with light sweeps.
QImage Background(const Palette& p, QSize size) {
    QImage image = Blank(size, false);
    FillRows(image, [&](int row) {
        return RowColor(p.backgroundTop, p.backgroundBottom, row, size.height());
    });
    if (size.width() < 2) return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        QColor sweep = Mix(p.backgroundTop, Qt::white, 0.5);
        sweep.setAlpha(40 - 10 * i);
        painter.setBrush(sweep);
        QPainterPath path;
        const double w = size.width(), h = size.height();
        path.moveTo(0, h * (0.55 + 0.12 * i));
        path.cubicTo(w * 0.3, h * (0.25 + 0.1 * i), w * 0.65, h * (0.95 - 0.1 * i), w,
                     h * (0.45 + 0.1 * i));
        path.lineTo(w, h);
        path.lineTo(0, h);
        path.closeSubpath();
        painter.drawPath(path);
    }
    return image;
}

// Pictures that the ribbon carries but never shows: small framed pieces in the skin's colours.
QImage Spare(const Palette& p, QSize size) {
    QImage image = Blank(size, false);
    FillRows(image, [&](int row) {
        return RowColor(p.hoverTabTop, p.hoverTabBottom, row, size.height());
    });
    Row(image, 0, 0, size.width() - 1, p.hoverTabBorder);
    Row(image, size.height() - 1, 0, size.width() - 1, p.hoverTabBorder);
    Column(image, 0, 0, size.height() - 1, p.hoverTabBorder);
    Column(image, size.width() - 1, 0, size.height() - 1, p.hoverTabBorder);
    return image;
}

// Failures of the picture loading name the program, as the platform's errors do.
QString PictureErrorSource() {
    const QString program = QCoreApplication::instance()
                                ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                : QString();
    return (program.isEmpty() ? QStringLiteral("OKVRibbon") : program) +
           QStringLiteral(".cLoadResPicture");
}

[[noreturn]] void NoPicture(int theme, int number) {
    throw RibbonError(kInvalidPicture, PictureErrorSource(),
                      QStringLiteral("Invalid picture (skin %1, picture %2)").arg(theme).arg(number));
}

}  // namespace

const RibbonSkin* SkinOf(int theme) {
    return theme >= 0 && theme < kSkinCount ? &kSkins[theme] : nullptr;
}

QSize ThemePictureSize(int theme, int number) {
    switch (number) {
        case 101: return {11, 142};
        case 102: case 103: return {7, 142};
        case 104: return {40, 23};
        case 105: return {49, 45};
        case 118: case 119: case 120: return {15, 14};
        case 121: return {4, 89};
        case 122: case 123: return {5, 89};
        case 124: case 125: return {4, 89};
        case 126: return {5, 89};
        case 127: case 129: case 130: case 132: return {10, 24};
        case 128: return {18, 24};
        case 131: return {37, 24};
        case 133: case 134: return {5, 4};
        case 135: case 137: case 138: case 140: return {3, 66};
        case 136: case 139: return {49, 66};
        case 141: return theme == 2 ? QSize(1, 1) : QSize(499, 157);
        default:
            // 106 to 117: narrow pieces 13 to 22 pixels wide.
            if (number >= 106 && number <= 117) return {13 + (number - 106) % 10, 26};
            return {};
    }
}

bool ThemePictureIsTransparent(int number) {
    switch (number) {
        case 133: case 134: case 135: case 137: case 138: case 140: return true;
        default: return false;
    }
}

QImage ThemePicture(int theme, int number) {
    if (!SkinOf(theme) || number < kFirstThemePicture || number > kLastThemePicture)
        NoPicture(theme, number);
    const Palette& p = kPalettes[theme];
    const QSize size = ThemePictureSize(theme, number);
    switch (number) {
        case 101: return Bar(p, size.width(), false);
        case 102: return Bar(p, size.width(), true);
        case 103: return Bar(p, size.width(), false);
        case 118: return Launcher(p, 0);
        case 119: return Launcher(p, 1);
        case 120: return Launcher(p, 2);
        case 121: return CategoryFrame(p, false, Part::Left, size.width());
        case 122: return CategoryFrame(p, false, Part::Center, size.width());
        case 123: return CategoryFrame(p, false, Part::Right, size.width());
        case 124: return CategoryFrame(p, true, Part::Left, size.width());
        case 125: return CategoryFrame(p, true, Part::Center, size.width());
        case 126: return CategoryFrame(p, true, Part::Right, size.width());
        case 127: return Tab(p, true, Part::Left, size.width());
        case 128: return Tab(p, true, Part::Center, size.width());
        case 129: return Tab(p, true, Part::Right, size.width());
        case 130: return Tab(p, false, Part::Left, size.width());
        case 131: return Tab(p, false, Part::Center, size.width());
        case 132: return Tab(p, false, Part::Right, size.width());
        case 133: return Marker(p.marker);
        case 134: return Marker(p.markerHover);
        case 135: return ButtonBackground(kPressedButton, Part::Left, size.width());
        case 136: return ButtonBackground(kPressedButton, Part::Center, size.width());
        case 137: return ButtonBackground(kPressedButton, Part::Right, size.width());
        case 138: return ButtonBackground(kHoverButton, Part::Left, size.width());
        case 139: return ButtonBackground(kHoverButton, Part::Center, size.width());
        case 140: return ButtonBackground(kHoverButton, Part::Right, size.width());
        case 141: return Background(p, size);
        default: return Spare(p, size);
    }
}

}  // namespace controls
