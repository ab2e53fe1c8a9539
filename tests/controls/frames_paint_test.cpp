// The framed panel's painting: pixels that its formulas fix, tiny sizes, icons, and the five
// styles written as PNG for people to look at.

#include "controls/frames.h"
#include "controls/property_store.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using controls::Color;
using controls::RGB;
using controls::vdFrames;

// Reads one pixel of the panel's rendered image as a Color.
Color PixelOf(const vdFrames& panel, int x, int y) {
    return Color::FromQColor(panel.Painting().pixelColor(x, y));
}

// Pixels are compared as text so that a failure prints all three channels.
std::string Text(Color c) {
    return QString("RGB(%1, %2, %3)").arg(c.Red()).arg(c.Green()).arg(c.Blue()).toStdString();
}

// A panel as a window design would hold it: placed once, then given its style.
std::unique_ptr<vdFrames> Panel(int style, QSize size, int textBoxHeight = 22) {
    // The panel is sized first, then given default properties, a style, no caption and the band
    // height. Callers set the theme and anything else afterwards.
    auto panel = std::make_unique<vdFrames>();
    panel->resize(size);
    panel->InitProperties();
    panel->SetStyle(style);
    panel->SetCaption(QString());
    panel->SetTextBoxHeight(textBoxHeight);
    return panel;
}

TEST(FramesPaint, PixelsTheFormulasFix) {
    struct Case {
        const char* what;
        int style, theme;
        QSize size;
        int textBoxHeight;
        QPoint at;
        Color expected;
    };
    // Theme 0's outline colour, used for every outline and edge case of style 1.
    const Color border0 = RGB(0, 0, 128);
    const Case cases[] = {
        // Style 1, theme 0 (from RGB(129, 169, 226), to RGB(221, 236, 254)), 200 x 150.
        {"top band outline", 1, 0, {200, 150}, 22, {50, 0}, border0},
        {"top band, line 1 of 3", 1, 0, {200, 150}, 22, {50, 1}, RGB(190, 214, 245)},
        {"top band, line 2 of 3", 1, 0, {200, 150}, 22, {50, 2}, RGB(160, 191, 235)},
        {"bands meet", 1, 0, {200, 150}, 22, {50, 3}, border0},
        {"caption band middle, green 202.5 to even", 1, 0, {200, 150}, 22, {50, 14},
         RGB(175, 202, 240)},
        {"caption band left outline", 1, 0, {200, 150}, 22, {0, 14}, border0},
        {"caption band right outline", 1, 0, {200, 150}, 22, {199, 14}, border0},
        {"bottom band, line 1", 1, 0, {200, 150}, 22, {50, 26}, RGB(190, 214, 245)},
        {"body first line: to averaged with white", 1, 0, {200, 150}, 22, {50, 29},
         RGB(238, 246, 254)},
        {"body last line (n = 91): from averaged with white", 1, 0, {200, 150}, 22, {50, 120},
         RGB(192, 212, 240)},
        {"frame fill below the body", 1, 0, {200, 150}, 22, {50, 135}, RGB(192, 212, 240)},
        {"frame left edge", 1, 0, {200, 150}, 22, {0, 80}, border0},
        {"frame right edge", 1, 0, {200, 150}, 22, {199, 80}, border0},
        {"frame bottom edge", 1, 0, {200, 150}, 22, {80, 149}, border0},
        // Theme 1 and every unknown theme: lavender.
        {"theme 6 border", 1, 6, {100, 80}, 22, {50, 0}, RGB(75, 75, 111)},
        {"theme -1 border", 1, -1, {100, 80}, 22, {50, 0}, RGB(75, 75, 111)},
        // Style 4, theme 2 (from RGB(181, 197, 143)), 200 x 100.
        {"grip band outline", 4, 2, {200, 100}, 22, {50, 0}, RGB(0, 0, 0)},
        {"grip band middle line", 4, 2, {200, 100}, 22, {50, 3}, RGB(218, 226, 199)},
        {"grip dot, dark", 4, 2, {200, 100}, 22, {83, 2}, RGB(90, 98, 72)},
        {"grip dot, dark over light", 4, 2, {200, 100}, 22, {84, 3}, RGB(90, 98, 72)},
        {"grip dot, light edge", 4, 2, {200, 100}, 22, {85, 4}, RGB(255, 255, 255)},
        {"caption area shows the fill", 4, 2, {200, 100}, 22, {50, 15}, RGB(218, 226, 199)},
        {"line closing the caption area", 4, 2, {200, 100}, 22, {50, 28}, RGB(0, 0, 0)},
        {"body first line", 4, 2, {200, 100}, 22, {50, 29}, RGB(251, 252, 240)},
        // Styles 2 and 3 with their presets.
        {"caption box outline", 2, 0, {200, 100}, 22, {100, 0}, Color(0x6A6A6A)},
        {"caption box inside", 2, 0, {200, 100}, 22, {100, 10}, Color(0xB0EFF0)},
        {"caption box foot", 2, 0, {200, 100}, 22, {100, 21}, Color(0x6A6A6A)},
        {"frame edge beside the box", 2, 0, {200, 100}, 22, {0, 50}, Color(0x6A6A6A)},
        {"caption bar inside", 3, 0, {200, 100}, 22, {100, 10}, Color(0xB0EFF0)},
        {"caption bar foot", 3, 0, {200, 100}, 22, {100, 21}, RGB(0, 0, 0)},
        {"caption bar fill below", 3, 0, {200, 100}, 22, {100, 50}, Color(0xE0FFFF)},
        // Style 0 without caption: the frame starts at the top edge.
        {"group box top", 0, 0, {120, 80}, 22, {60, 0}, RGB(195, 195, 195)},
    };
    // Each case gets a fresh panel, and SCOPED_TRACE names the case in any failure. In the style 4
    // cases the fill is theme 2's from colour averaged with white, (181 + 255) / 2 = 218. The dark
    // grip dot is half of the from colour, 181 / 2 = 90.5 -> 90 and 143 / 2 = 71.5 -> 72, with
    // halves going to the even neighbour.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto panel = Panel(c.style, c.size, c.textBoxHeight);
        panel->SetThemeColor(c.theme);
        EXPECT_EQ(Text(PixelOf(*panel, c.at.x(), c.at.y())), Text(c.expected));
    }
}

TEST(FramesPaint, GradientChannelsRoundHalvesToEven) {
    // Theme 5 takes its colours from ColorFrom and ColorTo; a band two lines high puts line 1
    // exactly half way.
    auto panel = Panel(1, {60, 60}, 2);
    panel->SetColorTo(RGB(0, 0, 0));
    panel->SetColorFrom(RGB(1, 3, 5));
    panel->SetThemeColor(5);
    // Half of 1, 3 and 5 rounds to 0, 2 and 2, the same halves-to-even rule GradientColor follows.
    EXPECT_EQ(Text(PixelOf(*panel, 30, 4)), Text(RGB(0, 2, 2)));
}

// Styles -1 and 5 lie outside 0..4, and sizes and band heights go down to zero. Each panel must
// still give an image exactly its own size, with the caption and icon also drawn at these sizes.
TEST(FramesPaint, TinySizesAndEmptyBandsPaintWithoutFailing) {
    for (int style = -1; style <= 5; ++style)
        for (QSize size : {QSize(0, 0), QSize(1, 1), QSize(2, 3), QSize(5, 40), QSize(40, 5)})
            for (int textBoxHeight : {0, 1, 22}) {
                auto panel = Panel(style, size, textBoxHeight);
                panel->SetCaption("PEMBAYARAN");
                panel->SetPicture(QPixmap(8, 8));
                EXPECT_EQ(panel->Painting().size(), size.expandedTo(QSize(0, 0)));
            }
    // A caption band of no height is only its outline.
    auto panel = Panel(1, {60, 60}, 0);
    EXPECT_EQ(Text(PixelOf(*panel, 30, 3)), Text(RGB(0, 0, 128)));
    // A body whose line count rounds to 0 (10 - 8 - 2) draws its one line, row 8, in the start
    // colour: theme 0's light colour averaged with white, not the frame's fill.
    auto zeroLines = Panel(1, {60, 10}, 1);
    EXPECT_EQ(Text(PixelOf(*zeroLines, 30, 8)), Text(RGB(238, 246, 254)));
    // A body that would need negative lines is skipped: the frame's fill shows.
    auto shortPanel = Panel(1, {60, 32}, 22);
    // That fill is theme 0's from colour averaged with white, the same as the body's last line in
    // the table above.
    EXPECT_EQ(Text(PixelOf(*shortPanel, 30, 30)), Text(RGB(192, 212, 240)));
}

// Properties come from a design store through ReadProperties rather than the setters. With a band
// height of 100, the outlines fall at rows 0 and 3 around the top band, at 3 + 100 = 103 after the
// caption band, and at 106 after the bottom band, so the body starts at row 107.
TEST(FramesPaint, TheDatabaseLocationPanelShowsThreeBandsOverRows0To106AndNoText) {
    controls::PropertyStore design;
    design.Write(QStringLiteral("Caption"), QString());
    design.Write(QStringLiteral("TextBoxHeight"), 100);
    design.Write(QStringLiteral("ColorFrom"), controls::kBlack);
    design.Write(QStringLiteral("ColorTo"), controls::kBlack);
    vdFrames panel;
    panel.resize(300, 200);
    panel.ReadProperties(design);
    const Color border = RGB(0, 0, 128);
    for (int row : {0, 3, 103, 106}) EXPECT_EQ(Text(PixelOf(panel, 150, row)), Text(border));
    // Row 107 is the body's first line, not an outline.
    EXPECT_NE(Text(PixelOf(panel, 150, 107)), Text(border));
    // No text: the middle of the caption band is the plain gradient across its width.
    EXPECT_EQ(Text(PixelOf(panel, 20, 53)), Text(PixelOf(panel, 280, 53)));
}

// A 4 x 4 red pixmap is drawn at icon size 40. firstRow is the first row the icon covers in each
// style, and left is its inset from the panel's side: 27 in style 2 and 6 otherwise. The row above
// and the column before must not be red. Alignment 1 moves the icon to the right side, where its
// last column is 200 - left - 1.
TEST(FramesPaint, IconsStayInsideTheirBandsAndAreNeverDrawnInStyle0) {
    QPixmap red(4, 4);
    red.fill(Qt::red);
    const Color redColour = RGB(255, 0, 0);
    struct Case {
        int style;
        int firstRow;
    };
    // An icon of 40 pixels is taller than every caption band here.
    for (Case c : {Case{1, 5}, Case{2, 3}, Case{3, 3}, Case{4, 8}}) {
        SCOPED_TRACE(c.style);
        auto panel = Panel(c.style, {200, 120});
        panel->SetIconSize(40);
        panel->SetPicture(red);
        const int left = c.style == 2 ? 27 : 6;
        EXPECT_EQ(Text(PixelOf(*panel, left + 20, c.firstRow)), Text(redColour));
        EXPECT_NE(Text(PixelOf(*panel, left + 20, c.firstRow - 1)), Text(redColour));
        EXPECT_NE(Text(PixelOf(*panel, left - 1, c.firstRow + 5)), Text(redColour));
        panel->SetIconAlignment(1);
        EXPECT_EQ(Text(PixelOf(*panel, 200 - left - 1, c.firstRow + 5)), Text(redColour));
        EXPECT_NE(Text(PixelOf(*panel, 200 - left, c.firstRow + 5)), Text(redColour));
    }
    auto groupBox = Panel(0, {200, 120});
    groupBox->SetCaption("KAS");
    // Style 0 is compared as a whole image: adding the picture must change no pixel.
    const QImage without = groupBox->Painting();
    groupBox->SetPicture(red);
    EXPECT_EQ(groupBox->Painting(), without);
}

TEST(FramesPaint, Alignment7IsCentredAndTheGroupBoxOpensItsBorderForTheCaption) {
    auto centred = Panel(3, {200, 60});
    centred->SetCaption("KAS");
    centred->SetAlignment(2);
    const QImage expected = centred->Painting();
    centred->SetAlignment(7);
    EXPECT_EQ(centred->Painting(), expected);

    auto groupBox = Panel(0, {200, 80});
    groupBox->SetCaption("PEMBAYARAN");
    groupBox->SetAlignment(0);
    const Color frame = RGB(195, 195, 195);
    // Scans down until column 100 or column 5 shows the frame colour. The caption pushes the group
    // box's top line below row 0.
    int frameTop = 0;
    while (frameTop < 80 && PixelOf(*groupBox, 100, frameTop) != frame &&
           PixelOf(*groupBox, 5, frameTop) != frame)
        ++frameTop;
    ASSERT_GT(frameTop, 0);
    // With left alignment the top line is drawn at x 10 and broken by x 16, where the panel's fill
    // shows instead.
    EXPECT_EQ(Text(PixelOf(*groupBox, 10, frameTop)), Text(frame));
    EXPECT_EQ(Text(PixelOf(*groupBox, 16, frameTop)), Text(groupBox->FillColor()));
}

// The red label is added before the style and theme change. It must keep its parent and, in the
// grabbed widget, cover the frame at (35, 55), which lies inside its 20..50 by 40..70 rectangle.
TEST(FramesPaint, ChildrenStayAndShowAbovetheFrame) {
    auto panel = Panel(1, {200, 120});
    auto* child = new QLabel(panel.get());
    child->setAutoFillBackground(true);
    QPalette colours = child->palette();
    colours.setColor(QPalette::Window, Qt::red);
    child->setPalette(colours);
    child->setGeometry(20, 40, 30, 30);
    panel->SetStyle(2);
    panel->SetThemeColor(3);
    EXPECT_EQ(child->parentWidget(), panel.get());
    EXPECT_EQ(panel->grab().toImage().pixelColor(35, 55), QColor(Qt::red));
}

// Saves each of styles 0 to 4 as style-N.png in the frames output folder. Each panel has a
// caption, a small font and a 16 x 16 transparent icon holding an antialiased green circle. The
// only check is that each save succeeds.
TEST(FramesPaint, TheFiveStylesForReview) {
    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0, 120, 60));
        painter.drawEllipse(1, 1, 14, 14);
    }
    const QString folder = testing_support::TestOutputFolder("frames");
    for (int style = 0; style <= 4; ++style) {
        auto panel = Panel(style, {260, 120});
        panel->SetCaption("PEMBAYARAN");
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPointSizeF(8.25);
        panel->SetFont(font);
        panel->SetPicture(icon);
        ASSERT_TRUE(panel->Painting().save(
            QDir(folder).filePath(QString("style-%1.png").arg(style))));
    }
}

}  // namespace
