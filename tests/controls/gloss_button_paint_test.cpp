/*
 * Renders GlossButton inside a ButtonHost for each painting style and interaction look, then
 * checks the result against fixed pixel values, window masks, corner radii, border brightness,
 * caption and picture placement, highlight colours and tiny sizes, and finally writes every
 * combination out as PNG files. Rendered fills a PropertyStore with a style, caption, font and
 * four face colours, builds the host from it and drives the host into the requested look. StateOf
 * says which DrawnState that look must end in. Shown lays the window mask over the image and fills
 * pixels outside it with the host colour, for the pictures.
 */
#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

#include "button_host.h"
#include "controls/paint_helpers.h"
#include "tests/support/fixtures.h"

namespace controls {
namespace {

using test_host::ButtonHost;
using test_host::kHostColor;

// The interaction states a test can drive; DisabledHover is a disabled button with the pointer
// over it.
enum class Look { Normal, Pressed, Focused, Hover, Checked, Disabled, DisabledHover };

// Names a look for failure messages and PNG file names; the empty string after the switch is
// reached only by a value outside the enum.
const char* LookName(Look look) {
    switch (look) {
    case Look::Normal: return "normal";
    case Look::Pressed: return "pressed";
    case Look::Focused: return "focused";
    case Look::Hover: return "hover";
    case Look::Checked: return "checked";
    case Look::Disabled: return "disabled";
    case Look::DisabledHover: return "disabled-hover";
    }
    return "";
}

// The draw state each look ends in (a disabled button still takes the hover look).
int StateOf(Look look) {
    switch (look) {
    case Look::Pressed: return GlossButton::kPressed;
    case Look::Focused: return GlossButton::kFocused;
    case Look::Hover:
    case Look::DisabledHover: return GlossButton::kHover;
    case Look::Checked: return GlossButton::kChecked;
    // Normal and Disabled both end in kNormal.
    default: return GlossButton::kNormal;
    }
}

// The face colours of preset 1, distinct per look.
constexpr Color kUp = Color(0xD06720);
constexpr Color kHoverFace = Color(0xE99950);
constexpr Color kDown = Color(0xA06710);
constexpr Color kBright = Color(0xFFEDB0);

// Builds a host of the given size from a store holding the style, caption, a Tahoma 9 font, the
// four face colours and a ForeColor, then puts the button into the look.
std::unique_ptr<ButtonHost> Rendered(int style, Look look, QSize size, const QString& caption) {
    PropertyStore store;
    store.Write(QStringLiteral("Style"), style);
    store.Write(QStringLiteral("Caption"), caption);
    store.Write(QStringLiteral("Font"), QFont(QStringLiteral("Tahoma"), 9));
    store.Write(QStringLiteral("ColorButtonUp"), kUp);
    store.Write(QStringLiteral("ColorButtonHover"), kHoverFace);
    store.Write(QStringLiteral("ColorButtonDown"), kDown);
    store.Write(QStringLiteral("ColorBright"), kBright);
    store.Write(QStringLiteral("ForeColor"), Color(0x800000));
    auto host = std::make_unique<ButtonHost>(store, size);
    // Disabling comes first, so for DisabledHover the pointer move below reaches a button that is
    // already disabled.
    if (look == Look::Disabled || look == Look::DisabledHover) host->button->SetEnabled(false);
    switch (look) {
    case Look::Pressed: host->Press(); break;
    case Look::Focused: host->Focus(true); break;
    case Look::Hover:
    // (10, 10) lies inside both kSmall and kLarge.
    case Look::DisabledHover: host->Move({10, 10}); break;
    case Look::Checked: host->button->SetChecked(true); break;
    default: break;
    }
    return host;
}

// The button as the user sees it: its image inside the window's shape, the host around it.
QImage Shown(const GlossButton& button) {
    QImage shown = button.Image().copy();
    const QRegion mask = button.mask();
    // An empty mask means an unshaped rectangular window, whose image is shown whole.
    if (mask.isEmpty()) return shown;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (!mask.contains(QPoint(x, y))) shown.setPixel(x, y, kHostColor.ToQColor().rgb());
    return shown;
}

// One expected pixel: the style, look and size to render, and the coordinate to read.
struct Probe {
    int style;
    Look look;
    QSize size;
    int x, y;
    Color expected;
};

// The probes take (40, 12) as the middle of kSmall and (60, 16) as the middle of kLarge.
const QSize kSmall(81, 25);
const QSize kLarge(120, 32);

// Pixels the painting formulas fix. Faces are probed without a caption.
const Probe kProbes[] = {
    // Style 0: raised face in fixed colours, bands for focus and hover, dark outline.
    {0, Look::Normal, kSmall, 0, 0, kHostColor},                // corner keeps the container
    {0, Look::Normal, kSmall, 1, 0, RGB(122, 149, 168)},        // corner pixels of the outline
    {0, Look::Normal, kSmall, 1, 1, RGB(37, 87, 131)},          // diagonal
    {0, Look::Normal, kSmall, 40, 0, RGB(0, 60, 116)},          // edge
    {0, Look::Normal, kSmall, 80, 12, RGB(0, 60, 116)},
    {0, Look::Normal, kSmall, 40, 10, RGB(246, 245, 243)},      // white to (236,235,230) at 10/21
    {0, Look::Normal, kSmall, 1, 12, RGB(244, 244, 241)},
    {0, Look::Normal, kSmall, 40, 22, RGB(221, 217, 208)},      // lower band at 2/3
    {0, Look::Focused, kSmall, 40, 1, RGB(206, 231, 255)},
    {0, Look::Focused, kSmall, 40, 2, RGB(188, 212, 246)},
    {0, Look::Focused, kSmall, 1, 12, RGB(162, 192, 237)},      // side band at 12/24
    {0, Look::Focused, kSmall, 79, 12, RGB(162, 192, 237)},
    {0, Look::Focused, kSmall, 40, 12, RGB(244, 244, 241)},     // face between the bands
    {0, Look::Focused, kSmall, 40, 22, RGB(137, 173, 228)},
    {0, Look::Focused, kSmall, 40, 23, RGB(105, 130, 238)},
    {0, Look::Hover, kSmall, 40, 1, RGB(255, 240, 202)},
    {0, Look::Hover, kSmall, 1, 12, RGB(250, 197, 92)},
    {0, Look::Hover, kSmall, 40, 23, RGB(229, 151, 0)},
    {0, Look::Pressed, kSmall, 40, 1, RGB(209, 204, 193)},
    {0, Look::Pressed, kSmall, 40, 10, RGB(227, 227, 219)},     // (229,228,221) to (226,226,218) at 10/18
    {0, Look::Pressed, kSmall, 40, 23, RGB(242, 241, 238)},
    {0, Look::Pressed, kSmall, 40, 24, RGB(0, 60, 116)},
    {0, Look::Checked, kSmall, 40, 10, RGB(246, 245, 243)},     // checked looks normal
    {0, Look::Checked, kSmall, 40, 1, RGB(254, 254, 254)},
    {0, Look::Disabled, kSmall, 40, 10, RGB(246, 245, 243)},    // the face stays
    {0, Look::DisabledHover, kSmall, 40, 1, RGB(255, 240, 202)},
    {0, Look::Normal, kLarge, 119, 31, kHostColor},
    {0, Look::Normal, kLarge, 60, 31, RGB(0, 60, 116)},

    // Style 1: flat, only the container until pressed, hovered or checked.
    {1, Look::Normal, kSmall, 40, 10, kHostColor},
    {1, Look::Normal, kSmall, 40, 0, kHostColor},
    {1, Look::Focused, kSmall, 40, 10, kHostColor},
    {1, Look::Disabled, kSmall, 40, 10, kHostColor},
    {1, Look::Hover, kSmall, 40, 1, RGB(254, 254, 253)},
    {1, Look::Hover, kSmall, 40, 10, RGB(244, 244, 238)},
    {1, Look::Hover, kSmall, 40, 0, RGB(206, 206, 195)},
    {1, Look::Hover, kSmall, 1, 0, RGB(232, 232, 221)},
    {1, Look::Hover, kSmall, 0, 0, kHostColor},
    {1, Look::DisabledHover, kSmall, 40, 10, RGB(244, 244, 238)},
    {1, Look::Pressed, kSmall, 40, 10, RGB(228, 227, 220)},
    {1, Look::Pressed, kSmall, 40, 0, RGB(157, 157, 146)},
    {1, Look::Checked, kSmall, 40, 10, kWhite},
    {1, Look::Checked, kSmall, 40, 0, RGB(122, 152, 175)},
    {1, Look::Checked, kSmall, 1, 1, RGB(152, 175, 190)},

    // Style 7: gel face, one-pixel border in the face colour, shine rows under the top edge.
    {7, Look::Normal, kSmall, 1, 12, kUp},
    {7, Look::Normal, kSmall, 40, 1, kUp},
    {7, Look::Normal, kSmall, 40, 3, RGB(209, 224, 246)},       // 21 % of the face over white
    {7, Look::Normal, kSmall, 40, 7, RGB(144, 179, 232)},       // 50 %
    {7, Look::Normal, kSmall, 40, 12, kBright},                 // the glow's centre
    {7, Look::Focused, kSmall, 40, 3, RGB(209, 224, 246)},
    {7, Look::Hover, kSmall, 1, 12, kHoverFace},
    {7, Look::Hover, kSmall, 40, 3, RGB(219, 234, 251)},
    {7, Look::Pressed, kSmall, 1, 12, kDown},
    {7, Look::Pressed, kSmall, 40, 3, RGB(205, 224, 236)},
    {7, Look::Checked, kSmall, 40, 3, RGB(205, 224, 236)},
    {7, Look::Disabled, kSmall, 1, 12, RGB(192, 192, 176)},
    {7, Look::Disabled, kSmall, 40, 3, RGB(242, 242, 239)},
    {7, Look::Disabled, kSmall, 40, 12, kWhite},
    {7, Look::DisabledHover, kSmall, 1, 12, RGB(192, 192, 176)},
    {7, Look::Normal, kLarge, 60, 3, RGB(220, 231, 248)},       // r = 9: 16 %
    {7, Look::Normal, kLarge, 60, 16, RGB(168, 230, 252)},      // 18th ellipse at 95 %
    {7, Look::Normal, kLarge, 1, 16, kUp},

    // Styles 2 to 5: the glow rises from the bottom; border and first shine rows.
    {2, Look::Normal, kSmall, 1, 12, kUp},
    {2, Look::Normal, kSmall, 40, 2, RGB(240, 245, 252)},       // (50 * 2) / 13 = 7 %
    {2, Look::Hover, kSmall, 40, 2, RGB(243, 248, 254)},
    {2, Look::Pressed, kSmall, 40, 2, RGB(239, 245, 249)},
    {3, Look::Normal, kSmall, 40, 2, RGB(231, 239, 250)},       // (70 * 2) / 12 = 11 %
    {3, Look::Checked, kSmall, 40, 2, RGB(229, 239, 245)},
    {3, Look::Disabled, kSmall, 40, 2, RGB(249, 249, 247)},
    {4, Look::Normal, kSmall, 40, 2, RGB(233, 240, 251)},       // (70 * 2) / 13 = 10 %
    {4, Look::Normal, kSmall, 40, 1, kUp},
    {5, Look::Normal, kSmall, 40, 2, RGB(242, 246, 253)},       // (40 * 2) / 13 = 6 %
    {5, Look::Disabled, kSmall, 1, 12, RGB(192, 192, 176)},

    // Style 6: shaded pixel by pixel, shine crescent at the top, dark one-pixel ring.
    {6, Look::Normal, kSmall, 40, 12, kUp},                     // edge percentage 0
    {6, Look::Normal, kSmall, 40, 3, RGB(231, 239, 250)},       // crescent, (30 * 3) / 8 = 11 %
    {6, Look::Normal, kSmall, 40, 22, RGB(151, 214, 247)},      // 83 % towards ColorBright
    {6, Look::Normal, kSmall, 40, 23, RGB(16, 51, 104)},        // the ring: half the face
    {6, Look::Hover, kSmall, 40, 12, kHoverFace},
    {6, Look::Hover, kSmall, 40, 23, RGB(40, 76, 116)},
    {6, Look::Pressed, kSmall, 40, 22, RGB(148, 214, 238)},
    {6, Look::Disabled, kSmall, 40, 12, kUp},                   // the face stays

    // A style without a painter: no face, no shape.
    {8, Look::Normal, kSmall, 40, 12, kWhite},
    {8, Look::Hover, kSmall, 0, 0, kWhite},
};

// Each probe renders without a caption, so text never lands on a probed pixel.
TEST(GlossButtonPainting, PixelsFollowTheStyleFormulas) {
    for (const Probe& p : kProbes) {
        auto host = Rendered(p.style, p.look, p.size, QString());
        const GlossButton& button = *host->button;
        const std::string where = "style " + std::to_string(p.style) + " " + LookName(p.look) + " " +
                                  std::to_string(p.size.width()) + "x" +
                                  std::to_string(p.size.height()) + " at " + std::to_string(p.x) +
                                  "," + std::to_string(p.y);
        // The state is asserted first so that a wrong colour is not blamed on a look that failed
        // to apply; ASSERT ends the test at the first such mismatch.
        ASSERT_EQ(button.DrawnState(), StateOf(p.look)) << where;
        // PixelCanvas is built from a non-const image reference, hence the cast.
        const Color actual = PixelCanvas(const_cast<QImage&>(button.Image())).Pixel(p.x, p.y);
        // Comparing Value() compares whole colours; the message spells out the channels that were
        // found.
        EXPECT_EQ(actual.Value(), p.expected.Value())
            << where << ": got RGB(" << actual.Red() << ", " << actual.Green() << ", "
            << actual.Blue() << ")";
    }
}

// For styles 2 to 7 the window mask drops column 0, row 0 and the corner pixel (1, 1) while
// keeping the centre.
TEST(GlossButtonPainting, GelStylesAreShapedRoundAndLeaveColumnAndRowZeroOut) {
    for (int style : {2, 3, 4, 5, 6, 7}) {
        auto host = Rendered(style, Look::Normal, kSmall, QString());
        const QRegion mask = host->button->mask();
        EXPECT_FALSE(mask.contains(QPoint(0, 12))) << style;
        EXPECT_FALSE(mask.contains(QPoint(40, 0))) << style;
        EXPECT_FALSE(mask.contains(QPoint(1, 1))) << style;
        EXPECT_TRUE(mask.contains(QPoint(40, 12))) << style;
        // Style 6 paints one column and row less, and its window is shaped to match.
        const int lastColumn = style == 6 ? 79 : 80;
        EXPECT_TRUE(mask.contains(QPoint(lastColumn, 12))) << style;
        EXPECT_FALSE(mask.contains(QPoint(lastColumn + 1, 12))) << style;
        EXPECT_EQ(mask.contains(QPoint(40, 24)), style != 6) << style;
    }
    struct Radius {
        int style, radius;
    };
    // The corner radius that each style reports at 81 x 25.
    for (const Radius& r : {Radius{2, 13}, Radius{3, 12}, Radius{4, 13}, Radius{5, 13}, Radius{6, 8},
                            Radius{7, 7}}) {
        auto host = Rendered(r.style, Look::Normal, kSmall, QString());
        EXPECT_EQ(host->button->CornerRadius(), r.radius) << r.style;
    }
    auto flat = Rendered(7, Look::Normal, kSmall, QString());
    // Switches a shaped style 7 button to flat style 1 after it was built.
    flat->button->SetStyle(1);
    EXPECT_TRUE(flat->button->mask().isEmpty());  // a plain rectangle again
    EXPECT_EQ(flat->button->CornerRadius(), 7);   // the radius stays for the picture inset
}

TEST(GlossButtonPainting, BorderBrightnessLightensOrDarkensTheGelBorder) {
    struct Case {
        int brightness;
        Color border;
        int readBack;
    };
    // readBack is what BorderBrightness returns: 100 and -100 come back unchanged, 250 comes back
    // as 100 and -250 unchanged. The border pixel at (1, 12) is white for both positive values and
    // black for both negative ones.
    for (const Case& c : {Case{100, kWhite, 100}, Case{-100, kBlack, -100}, Case{250, kWhite, 100},
                          Case{-250, kBlack, -250}}) {
        PropertyStore store;
        store.Write(QStringLiteral("Style"), 7);
        store.Write(QStringLiteral("Caption"), QString());
        store.Write(QStringLiteral("BorderBrightness"), c.brightness);  // stored: not clamped
        ButtonHost host(store);
        EXPECT_EQ(host.button->Image().pixel(1, 12), c.border.ToQColor().rgb()) << c.brightness;
        EXPECT_EQ(host.button->BorderBrightness(), c.readBack) << c.brightness;
    }
}

TEST(GlossButtonPainting, CaptionIsCentredAndMovesOnePixelWhenPressed) {
    auto normal = Rendered(0, Look::Normal, kSmall, QStringLiteral("OK"));
    auto pressed = Rendered(0, Look::Pressed, kSmall, QStringLiteral("OK"));
    // Finds the bounds of the caption's ink, meaning pixels with a red channel under 60, searched
    // 3 pixels in from each edge so that the outline stays out of the box.
    auto Ink = [](const QImage& image) {
        QRect box;
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                if (qRed(image.pixel(x, y)) < 60) box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect at = Ink(normal->button->Image());
    ASSERT_FALSE(at.isEmpty());
    EXPECT_NEAR(at.center().x(), 40, 2);
    EXPECT_NEAR(at.center().y(), 12, 3);
    // Pressing shifts the whole caption one pixel right and one pixel down.
    EXPECT_EQ(Ink(pressed->button->Image()), at.translated(1, 1));

    // A caption wider than the button starts tw / 2 - SW / 2 pixels in, not centred.
    const QString wide = QStringLiteral("SIMPAN DATA");
    // Style 8 has no painter, so the only dark pixels are the caption's; the button is 50 wide, so
    // half of it is 25.
    auto narrow = Rendered(8, Look::Normal, QSize(50, 25), wide);
    // Measured through PrefixText with the button's own font; the assert makes sure the text is
    // wider than the button. For tw = 70 the ink is expected to start at 35 - 25 = 10.
    const int tw = PrefixText{wide, narrow->button->Font()}.Measure().width();
    ASSERT_GT(tw, 60);
    EXPECT_NEAR(Ink(narrow->button->Image()).left(), tw / 2 - 25, 2);
}

// How often a colour occurs in the button's image.
int CountOf(const GlossButton& button, Color color) {
    int count = 0;
    const QImage& image = button.Image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == color.ToQColor().rgb();
    return count;
}

// Uses a plain 10 x 10 red picture on style 7 at 81 x 25. Drawn unchanged, it leaves exactly 100
// red pixels, and the cases fix where it lands for each alignment and look.
TEST(GlossButtonPainting, PictureAndCaptionFollowAlignmentStateAndHighlight) {
    constexpr Color kRed = RGB(255, 0, 0);
    constexpr Color kMark = RGB(0, 255, 0);
    QPixmap picture(10, 10);
    picture.fill(kRed.ToQColor());
    struct Case {
        const char* name;
        int alignment;
        Look look;
        bool iconHighLite;
        QPoint pictureAt;  // top-left pixel of the picture, or (-1, -1) when it is not drawn as it is
        int redPixels;
    };
    // Style 7 at 81 x 25 (radius 7): (25 - 10) / 2 + 1 = 8 from the top.
    const Case cases[] = {
        {"left", 2, Look::Normal, false, {7, 8}, 100},
        {"left pressed", 2, Look::Pressed, false, {8, 9}, 100},
        {"right", 3, Look::Normal, false, {81 - 7 - 10, 8}, 100},
        {"above", 0, Look::Normal, false, {(81 - 10) / 2 + 1, -1}, 100},
        {"elsewhere", 9, Look::Normal, false, {0, 0}, -1},
        {"elsewhere pressed", -1, Look::Pressed, false, {1, 1}, -1},
        {"highlighted under the pointer", 2, Look::Hover, true, {-1, -1}, 0},
        {"highlight only under the pointer", 2, Look::Focused, true, {7, 8}, 100},
        {"disabled", 2, Look::Disabled, false, {-1, -1}, 0},
        {"disabled under the pointer", 2, Look::DisabledHover, true, {-1, -1}, 0},
    };
    // A redPixels of -1 skips the count, and a y of -1 in pictureAt checks only a column. Left
    // alignment puts the picture at x = radius 7 and right at 81 - 7 - 10 = 64, pressing moves it
    // by (1, 1), and alignments 9 and -1 put it at the top-left corner.
    for (const Case& c : cases) {
        auto host = Rendered(7, c.look, kSmall, QString());
        GlossButton& button = *host->button;
        button.SetIconHighLite(c.iconHighLite);
        button.SetIconHighLiteColor(kMark);
        button.SetPicture(picture);
        button.SetPictureAlignment(c.alignment);
        // The look is driven again after the picture settings change, so the final image shows the
        // picture in that look.
        if (c.look == Look::Pressed) host->Press();
        if (c.look == Look::Focused) host->Focus(true);
        if (c.look == Look::Hover || c.look == Look::DisabledHover) {
            // Leaving and moving back in at (12, 12) puts the pointer over the button anew, now
            // that the highlight is set.
            host->Leave();
            host->Move({12, 12});
        }
        if (c.redPixels >= 0) {
            EXPECT_EQ(CountOf(button, kRed), c.redPixels) << c.name;
        }
        const QImage& image = button.Image();
        if (c.pictureAt.x() >= 0 && c.pictureAt.y() >= 0) {
            EXPECT_EQ(image.pixel(c.pictureAt), kRed.ToQColor().rgb()) << c.name;
            // The pixel diagonally above and to the left must not be red, which pins pictureAt as
            // the picture's top-left corner; this is skipped at column 0, where no such pixel
            // exists.
            if (c.pictureAt.x() > 0) {
                EXPECT_NE(image.pixel(c.pictureAt - QPoint(1, 1)), kRed.ToQColor().rgb()) << c.name;
            }
        }
        if (c.pictureAt.x() >= 0 && c.pictureAt.y() < 0) {
            // For alignment 0 only the column is fixed, so the check reads row 12, the button's
            // middle.
            EXPECT_EQ(image.pixel(c.pictureAt.x(), 12), kRed.ToQColor().rgb()) << c.name;
        }
        // The highlight colour appears, as all 100 picture pixels, only when hovering with
        // IconHighLite on. A disabled button under the pointer shows none of it.
        EXPECT_EQ(CountOf(button, kMark), c.look == Look::Hover && c.iconHighLite ? 100 : 0) << c.name;
    }
}

// With CaptionHighLite on, the caption is drawn in the highlight colour only while hovering; the
// normal and pressed looks keep ForeColor 0x800000.
TEST(GlossButtonPainting, TheCaptionTakesItsHighlightColourOnlyUnderThePointer) {
    constexpr Color kMark = RGB(0, 200, 0);
    for (Look look : {Look::Normal, Look::Hover, Look::Pressed}) {
        // Each look starts from Normal and is then driven by hand below.
        auto host = Rendered(0, Look::Normal, kSmall, QStringLiteral("HAPUS"));
        GlossButton& button = *host->button;
        button.SetCaptionHighLite(true);
        button.SetCaptionHighLiteColor(kMark);
        if (look == Look::Hover) host->Move({5, 5});
        if (look == Look::Pressed) host->Press();
        EXPECT_EQ(CountOf(button, kMark) > 0, look == Look::Hover) << LookName(look);
        EXPECT_EQ(CountOf(button, Color(0x800000)) > 0, look != Look::Hover) << LookName(look);
    }
}

TEST(GlossButtonPainting, TinyButtonsPaintWithoutFault) {
    // Styles 0 to 8 at sizes down to 0 x 0, in five looks and with a caption. Painting must
    // finish, and the image must keep the host's size.
    for (int style = 0; style <= 8; ++style)
        for (QSize size : {QSize(4, 4), QSize(1, 1), QSize(2, 7), QSize(7, 7), QSize(30, 7), QSize(0, 0)})
            for (Look look : {Look::Normal, Look::Pressed, Look::Focused, Look::Hover, Look::Disabled}) {
                auto host = Rendered(style, look, size, QStringLiteral("Simpan"));
                EXPECT_EQ(host->button->Image().size(), size) << style;
            }
}

// Every style in every look at two sizes, as PNG files for people to look at, and one sheet of
// them all.
TEST(GlossButtonPainting, WritesEveryStyleInEveryLookAsPictures) {
    // Output folder given by the test fixtures.
    const QString folder = testing_support::TestOutputFolder(QStringLiteral("gloss_button"));
    const Look looks[] = {Look::Normal, Look::Pressed, Look::Focused, Look::Hover,
                          Look::Checked, Look::Disabled, Look::DisabledHover};
    const QSize sizes[] = {kSmall, kLarge};
    const int cellW = 130, cellH = 40, scale = 2;
    // The sheet has one column per look and two rows per style, one row for each size, drawn at
    // double scale; 130 x 40 cells fit the 120 x 32 size. For example, style 3 at the large size
    // in the hover look lands at (3*130, (3*2+1)*40)*2 = (780, 560).
    QImage sheet(cellW * 7 * scale, cellH * 2 * 8 * scale, QImage::Format_RGB32);
    sheet.fill(kHostColor.ToQColor());
    QPainter painter(&sheet);
    // Style 8 is left out, so the sheet holds eight pairs of rows.
    for (int style = 0; style <= 7; ++style)
        for (int s = 0; s < 2; ++s)
            for (int l = 0; l < 7; ++l) {
                auto host = Rendered(style, looks[l], sizes[s], QStringLiteral("&Simpan"));
                const QImage shown = Shown(*host->button);
                const QString name = QStringLiteral("style%1_%2_%3x%4.png")
                                         .arg(style)
                                         .arg(QString::fromLatin1(LookName(looks[l])))
                                         .arg(sizes[s].width())
                                         .arg(sizes[s].height());
                // Each combination is saved to its own file before it is drawn on the sheet.
                ASSERT_TRUE(shown.save(QDir(folder).filePath(name))) << name.toStdString();
                painter.drawImage(QRect(QPoint(l * cellW, (style * 2 + s) * cellH) * scale,
                                        shown.size() * scale),
                                  shown);
            }
    painter.end();
    ASSERT_TRUE(sheet.save(QDir(folder).filePath(QStringLiteral("all_styles.png"))));
}

}  // namespace
}  // namespace controls
