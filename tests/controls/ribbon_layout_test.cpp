// The layout of tabs, categories and buttons in twips, with a text measure of known widths so
// that every figure is exact: captions are 50 twips a character unless a test names their width,
// 240 twips a line in the caption font and 180 in the smaller button font.

#include "controls/ribbon.h"

#include <QHash>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using controls::OKVRibbon;
using controls::Piece;
using A = controls::PieceArrayId;

// Each test builds its ribbon through Prepare, so every width and height comes from the fixed
// measure below and never from real fonts. Tests that need several ribbons call Prepare on each of
// them.
class RibbonLayout : public ::testing::Test {
protected:
    void SetUp() override { Prepare(ribbon); }

    void Prepare(OKVRibbon& r) {
        // The width is that of the widest line once "\r\n" becomes "\n". A line found in widths
        // takes that width, and any other line takes 50 a character; the height is one line height
        // per line. Example: "DATA\r\nSISWA" measures max(200, 250) = 250 by 480 in the caption
        // font, or by 360 in a font under 12 pixels.
        r.SetTextMeasure([this](const QString& text, const QFont& font) {
            const QStringList lines = QString(text).replace("\r\n", "\n").split('\n');
            double width = 0;
            for (const QString& line : lines)
                width = std::max(width, widths.value(line, 50.0 * line.size()));
            // A font of 12 pixels or more counts as the caption font at 240 a line, and a smaller
            // one as the button font at 180.
            const double lineHeight = font.pixelSize() >= 12 ? 240 : 180;
            return QSizeF(width, lineHeight * lines.size());
        });
        // Icons of 32 x 32 pixels: 480 twips.
        QList<QPixmap> icons;
        // With four pictures, picture numbers 1 to 4 are found and a button that asks for 99 is
        // not.
        for (int i = 0; i < 4; ++i) {
            QPixmap icon(32, 32);
            icon.fill(Qt::darkGreen);
            icons.append(icon);
        }
        r.SetImageList(icons);
    }

    const Piece& P(A array, int element) { return P(ribbon, array, element); }
    // A missing piece records a failure and returns a shared default Piece, so the test goes on
    // checking instead of dereferencing null.
    const Piece& P(const OKVRibbon& r, A array, int element) {
        const Piece* piece = r.Pieces().Find(array, element);
        EXPECT_NE(piece, nullptr) << "element " << element;
        static const Piece none;
        return piece ? *piece : none;
    }
    // Tabs and categories start at element 0, so here this is one less than their count. Buttons
    // start at 1, so for them it equals their count.
    int Highest(A array) { return ribbon.Pieces().HighestElement(array); }

    OKVRibbon ribbon;
    // Caption widths in twips, keyed by the exact line text, that override the 50 a character
    // measure.
    QHash<QString, double> widths;
};

// Tab 0's left piece runs from 90 to 240 (150 wide) and its middle from 240 to 840 for the 600
// caption. Its right piece runs from 840 to 990, so its hit area is 900. Tab 1 starts at 990,
// where tab 0 ends: 990 + 150 = 1140 and 1140 + 450 = 1590.
TEST_F(RibbonLayout, TabsTouchAndOnlyTheFirstShowsTheSelectedLook) {
    ribbon.AddTab("1", "ABCDEFGHIJKL");  // 600
    ribbon.AddTab("2", "ABCDEFGHI");     // 450
    ribbon.Refresh();
    EXPECT_EQ(P(A::Tab_left, 0).left, 90);
    EXPECT_EQ(P(A::Tab_center, 0).left, 240);
    EXPECT_EQ(P(A::Tab_center, 0).width, 600);
    EXPECT_EQ(P(A::Tab_caption, 0).left, 240);
    EXPECT_EQ(P(A::Tab_caption, 0).top, 60);
    EXPECT_EQ(P(A::Tab_right, 0).left, 840);
    EXPECT_EQ(P(A::TabMouse, 0).left, 90);
    EXPECT_EQ(P(A::TabMouse, 0).width, 900);
    EXPECT_EQ(P(A::Tab_left, 1).left, 990);
    EXPECT_EQ(P(A::Tab_caption, 1).left, 1140);
    EXPECT_EQ(P(A::Tab_right, 1).left, 1590);
    EXPECT_EQ(P(A::Tab_center_over, 1).left, 1140);
    EXPECT_EQ(P(A::Tab_center_over, 1).width, 450);

    // Only the selected first tab shows its middle piece. The hover middle piece is placed but
    // stays hidden until the pointer is over it.
    EXPECT_TRUE(P(A::Tab_center, 0).visible);
    EXPECT_FALSE(P(A::Tab_center, 1).visible);
    EXPECT_TRUE(P(A::Tab_caption, 1).visible);
    EXPECT_FALSE(P(A::Tab_center_over, 1).visible);
    // No skin yet: every caption is black.
    EXPECT_EQ(P(A::Tab_caption, 1).textColor, controls::kBlack);

    // A second layout makes the same pieces again, no more.
    ribbon.Refresh();
    // The second Refresh still gives only elements 0 and 1, with the same positions, so a layout
    // replaces its pieces instead of adding more.
    EXPECT_EQ(Highest(A::TabMouse), 1);
    EXPECT_EQ(P(A::Tab_right, 1).left, 1590);
}

// A category with an empty tab key belongs to no tab, and with no tab selected only the three bar
// pieces stay visible, at a height of 116.
TEST_F(RibbonLayout, WithoutTabsNothingButTheBarShows) {
    ribbon.AddCat("c", "", "DATA", false);
    ribbon.Refresh();
    for (const auto& [where, piece] : ribbon.Pieces().VisibleInStackOrder()) {
        EXPECT_TRUE(where.array == A::Barra2 || where.array == A::BarraLeft ||
                    where.array == A::BarraRight);
    }
    EXPECT_EQ(ribbon.height(), 116);
}

// Button 1 is 45 + 600 + 45 = 690 wide from 180. Button 2 starts 30 further on, at 900, and is 45
// + 480 + 45 = 570 wide, so the row ends at 1470. That 1290 row is wider than the 500 caption, so
// the middle piece takes 1290 and the caption sits at 180 + (1290 - 500) / 2 = 575.
TEST_F(RibbonLayout, ButtonRowWiderThanTheCaptionWidensTheCategoryAndCentresTheCaption) {
    ribbon.AddTab("1", "MENU");
    widths["DATA"] = 500;
    widths["SATU"] = 600;
    widths["DUA"] = 400;
    ribbon.AddCat("k", "1", "DATA", false);
    ribbon.AddCat("n", "1", "NEXT", false);
    ribbon.AddButton("b1", "k", "SATU", 1);
    ribbon.AddButton("b2", "k", "DUA", 2);
    ribbon.Refresh();

    // The left piece spans 120 to 180 and the right piece 1470 to 1545, which gives a hit area of
    // 1425 and starts the next category at 1545.
    EXPECT_EQ(P(A::Cat_Left_off, 0).left, 120);
    EXPECT_EQ(P(A::Cat_Center_off, 0).left, 180);
    EXPECT_EQ(P(A::Cat_Center_off, 0).width, 1290);
    EXPECT_EQ(P(A::Cat_Caption, 0).left, 575);
    EXPECT_EQ(P(A::Cat_Caption, 0).top, 1400);
    EXPECT_EQ(P(A::Cat_Right_off, 0).left, 1470);
    EXPECT_EQ(P(A::CatMouse, 0).left, 120);
    EXPECT_EQ(P(A::CatMouse, 0).width, 1425);
    EXPECT_EQ(P(A::Cat_Left_off, 1).left, 1545);
    EXPECT_EQ(P(A::Cat_Center_on, 0).width, 1290);

    // The two buttons: hit areas, centring of icon over caption and caption under icon.
    EXPECT_EQ(P(A::ButMouse, 1).left, 180);
    // The wider of icon and caption sets the button's width. For b1 that is the 600 caption, with
    // the 480 icon centred (600 - 480) / 2 = 60 in. For b2 it is the icon, with the 400 caption
    // centred 40 in.
    EXPECT_EQ(P(A::ButMouse, 1).width, 690);
    EXPECT_EQ(P(A::ButMouse, 1).top, 420);
    EXPECT_EQ(P(A::Button_Icon, 1).left, 180 + 45 + 60);
    EXPECT_EQ(P(A::Button_Caption, 1).left, 180 + 45);
    EXPECT_EQ(P(A::ButMouse, 2).left, 900);
    EXPECT_EQ(P(A::ButMouse, 2).width, 570);
    EXPECT_EQ(P(A::Button_Icon, 2).left, 945);
    EXPECT_EQ(P(A::Button_Caption, 2).left, 945 + 40);
    EXPECT_EQ(P(A::Button_right, 2).left, 945 + 480);
    // Button_center's tag holds the index of the button's category as text (0 here), while the hit
    // area's tag holds the button key.
    EXPECT_EQ(P(A::Button_center, 2).tag, "0");
    EXPECT_EQ(P(A::ButMouse, 2).tag, "b2");
}

// The middle piece takes the wider of caption and button row. The caption is centred over the row
// only when the row is strictly wider, so equal widths keep it at 180.
TEST_F(RibbonLayout, CaptionWiderThanTheButtonsOrEqualToThemKeepsItAtTheLeftEdge) {
    struct Case {
        const char* name;
        double captionWidth;
        int buttons;
        double expectedMiddleWidth;
    };
    // One button with a 600 caption and a 480 icon makes a row of 690.
    const Case cases[] = {
        {"no buttons", 700, 0, 700},
        {"row exactly as wide", 690, 1, 690},
        {"caption wider", 900, 1, 900},
        {"row one twip wider", 689, 1, 690},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OKVRibbon r;
        Prepare(r);
        widths["CAT"] = c.captionWidth;
        widths["TOMBOL"] = 600;
        r.AddTab("t", "T");
        r.AddCat("c", "t", "CAT", false);
        if (c.buttons) r.AddButton("b", "c", "TOMBOL", 1);
        r.Refresh();
        EXPECT_EQ(P(r, A::Cat_Center_off, 0).width, c.expectedMiddleWidth);
        // For "row one twip wider" the caption sits at 180 + (690 - 689) / 2 = 180.5, so positions
        // are not rounded to whole twips.
        const double expectedCaptionLeft =
            c.expectedMiddleWidth > c.captionWidth ? 180 + (690 - c.captionWidth) / 2 : 180;
        EXPECT_EQ(P(r, A::Cat_Caption, 0).left, expectedCaptionLeft);
    }
}

// Theme 1's launcher is 15 pixels, or 225 twips, wide, so the middle piece grows from 1200 to 1425
// and the right piece moves to 180 + 1425 = 1605. That extra width does not centre the caption,
// which stays at 180.
TEST_F(RibbonLayout, TheLauncherWidensTheCategoryAndSitsAtItsBottomRight) {
    ribbon.SetTheme(1);  // launcher pictures of 15 x 14 pixels
    ribbon.AddTab("1", "MENU");
    widths["PENGATURAN"] = 1200;
    ribbon.AddCat("k", "1", "PENGATURAN", true);
    ribbon.AddCat("m", "1", "LAIN", false);
    ribbon.Refresh();
    EXPECT_EQ(P(A::Cat_Center_off, 0).width, 1425);
    EXPECT_EQ(P(A::Cat_Caption, 0).left, 180);
    EXPECT_EQ(P(A::Cat_Right_off, 0).left, 1605);
    // The launcher and its hover picture both sit at 1395, 210 twips short of the right piece.
    EXPECT_EQ(P(A::Cat_Dlg, 0).left, 1395);
    EXPECT_EQ(P(A::Cat_Dlg, 0).top, 1425);
    EXPECT_EQ(P(A::Cat_Dlg_over, 0).left, 1395);
    EXPECT_TRUE(P(A::Cat_Dlg, 0).visible);
    EXPECT_FALSE(P(A::Cat_Dlg_on, 0).visible);
    // Placed for every category, shown only where asked for.
    EXPECT_FALSE(P(A::Cat_Dlg, 1).visible);
}

// With centring off, the icon top is 510 whether or not there is a marker. With centring on, it is
// 420 + (990 - 480 - 180) / 2 = 585, splitting the free height above and below the icon and its
// one-line caption; a marker lifts it by 45 to 540. The caption follows 480 below the icon top,
// and the marker 180 + 60 below the caption.
TEST_F(RibbonLayout, IconAndCaptionHeightsFollowButtonCenterAndTheMoreFlag) {
    struct Case {
        const char* name;
        bool centre, more;
        double iconTop;
    };
    const Case cases[] = {
        {"fixed", false, false, 510},
        {"fixed with marker", false, true, 510},
        {"centred", true, false, 585},
        {"centred with marker", true, true, 540},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OKVRibbon r;
        Prepare(r);
        r.SetTheme(2);  // markers of 5 x 4 pixels
        r.SetButtonCenter(c.centre);
        r.AddTab("t", "T");
        r.AddCat("c", "t", "C", false);
        r.AddButton("b", "c", "TOMBOL", 1, c.more);
        r.Refresh();
        EXPECT_EQ(P(r, A::Button_Icon, 1).top, c.iconTop);
        EXPECT_EQ(P(r, A::Button_Caption, 1).top, c.iconTop + 480);
        EXPECT_EQ(P(r, A::Glip_off, 1).top, c.iconTop + 480 + 180 + 60);
        EXPECT_EQ(P(r, A::Glip_off, 1).visible, c.more);
        EXPECT_FALSE(P(r, A::Glip_on, 1).visible);
    }
}

// Two lines in the 180 button font make a 360 caption, so the centred icon sits at 420 + (990 -
// 480 - 360) / 2 = 495.
TEST_F(RibbonLayout, ATwoLineCaptionIsTallerAndLiftsACentredIcon) {
    ribbon.SetButtonCenter(true);
    ribbon.AddTab("1", "MENU");
    ribbon.AddCat("c", "1", "C", false);
    ribbon.AddButton("b", "c", "DATA\r\nSISWA", 1);
    ribbon.Refresh();
    EXPECT_EQ(P(A::Button_Caption, 1).height, 360);
    EXPECT_EQ(P(A::Button_Icon, 1).top, 420 + (990 - 480 - 360) / 2.0);
}

// Picture 99 is past the four icons, so AddButton raises an error but keeps the button without an
// icon. Its icon box stays 615 by 495 (the caption sits at 510 + 495), and that 615 width, wider
// than the 100 "OK" caption, sets the hit area.
TEST_F(RibbonLayout, AButtonWithoutIconKeepsTheTemplatesIconSize) {
    ribbon.AddTab("1", "MENU");
    ribbon.AddCat("c", "1", "C", false);
    try {
        ribbon.AddButton("b", "c", "OK", 99);
    } catch (const controls::RibbonError&) {
    }
    ribbon.Refresh();
    EXPECT_EQ(P(A::Button_Icon, 1).width, 615);
    EXPECT_EQ(P(A::ButMouse, 1).width, 45 + 615 + 45);
    EXPECT_EQ(P(A::Button_Caption, 1).top, 510 + 495);
}

// Tab "a" is selected because it is the first tab with a key. Category "y" names tab "A" and
// button "s" names category "K1"; neither matches, so keys are compared case by case. "z" has no
// tab and "t" belongs to a category under the unselected tab "b", so none of these shows.
TEST_F(RibbonLayout, OnlyTheSelectedTabsCategoriesAndTheirButtonsShowInTheOrderOfAdding) {
    ribbon.AddTab("a", "A");
    ribbon.AddTab("b", "B");
    ribbon.AddCat("k1", "a", "SATU", false);
    ribbon.AddCat("x", "b", "LAIN", false);
    ribbon.AddCat("k2", "a", "DUA", false);
    ribbon.AddCat("y", "A", "HURUF BESAR", false);
    ribbon.AddCat("z", "", "TANPA TAB", false);
    ribbon.AddButton("p", "k2", "P", 1);
    ribbon.AddButton("q", "k1", "Q", 1);
    ribbon.AddButton("r", "k2", "R", 1);
    ribbon.AddButton("s", "K1", "S", 1);
    ribbon.AddButton("t", "x", "T", 1);
    ribbon.Refresh();

    EXPECT_EQ(Highest(A::CatMouse), 1);
    EXPECT_EQ(P(A::Cat_Caption, 0).tag, "k1");
    EXPECT_EQ(P(A::Cat_Caption, 1).tag, "k2");
    // Category k1's one button first, then k2's in the order they were added.
    ASSERT_EQ(Highest(A::ButMouse), 3);
    EXPECT_EQ(P(A::ButMouse, 1).tag, "q");
    EXPECT_EQ(P(A::ButMouse, 2).tag, "p");
    EXPECT_EQ(P(A::ButMouse, 3).tag, "r");
    EXPECT_EQ(P(A::Button_Caption, 3).text, "R");
    // Button q, under k1, gets "0" and button r, under k2, gets "1": the tag follows the
    // category's position, not the button's.
    EXPECT_EQ(P(A::Button_center, 1).tag, "0");
    EXPECT_EQ(P(A::Button_center, 3).tag, "1");
    // Every piece array of a level holds the same elements.
    for (A array : {A::Button_left, A::Button_Icon, A::Glip_on, A::Button_right_over})
        EXPECT_EQ(Highest(array), 3);
    for (A array : {A::Cat_Left_on, A::Cat_Dlg_over, A::Cat_Caption}) EXPECT_EQ(Highest(array), 1);
}

TEST_F(RibbonLayout, ButtonPiecesLieAboveCategoryPiecesAndTheHitZoneOnTop) {
    ribbon.AddTab("1", "MENU");
    ribbon.AddCat("c", "1", "C", false);
    ribbon.AddCat("d", "1", "D", false);
    ribbon.AddButton("b", "c", "B", 1);
    ribbon.AddButton("e", "d", "E", 1);
    ribbon.Refresh();
    // The last category's launcher hover piece is taken as its topmost piece. Every button's first
    // piece must lie above it, and each hit area above its caption and its lit marker, so the
    // pointer reaches the hit area first.
    const quint64 lastCategoryPiece = P(A::Cat_Dlg_over, 1).stackOrder;
    for (int j = 1; j <= 2; ++j) {
        EXPECT_GT(P(A::Button_left, j).stackOrder, lastCategoryPiece);
        EXPECT_GT(P(A::ButMouse, j).stackOrder, P(A::Button_Caption, j).stackOrder);
        EXPECT_GT(P(A::ButMouse, j).stackOrder, P(A::Glip_on, j).stackOrder);
    }
}

// Each category is 60 + 1500 + 75 = 1635 wide, because the 1500 caption is wider than its single
// button's 570 row. The 31st category therefore begins at 120 + 30 × 1635 = 49170, with its middle
// at 49230.
TEST_F(RibbonLayout, ThirtyOneCategoriesUnderOneTabAllShowSideBySide) {
    // Wide enough for the row to pass 32767 twips: the buttons still follow their category.
    widths["KATEGORI"] = 1500;
    ribbon.AddTab("1", "MENU");
    for (int i = 0; i < 31; ++i) {
        ribbon.AddCat(QString::number(i), "1", "KATEGORI", false);
        ribbon.AddButton(QString::number(i), QString::number(i), "B", 1);
    }
    ribbon.Refresh();
    EXPECT_EQ(Highest(A::CatMouse), 30);
    for (int k = 1; k <= 30; ++k) {
        EXPECT_EQ(P(A::Cat_Left_off, k).left,
                  P(A::Cat_Right_off, k - 1).left + P(A::Cat_Right_off, k - 1).width);
        // Button elements start at 1, so category k's button is element k + 1, and each single
        // button starts where its category's middle piece starts.
        EXPECT_EQ(P(A::ButMouse, k + 1).left, P(A::Cat_Center_off, k).left);
    }
    EXPECT_GT(P(A::ButMouse, 31).left, 32767);
}

}  // namespace
