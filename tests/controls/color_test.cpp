/*
 * Checks Color and its helpers: channels packed as 0x00BBGGRR, system colours looked up in the
 * application palette before their channels are split, ClampValue, BlendColors with its
 * written-back percentage, and the rounding in GradientColor.
 */
#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

#include "controls/color.h"

namespace controls {
namespace {

TEST(Color, ChannelsComeFromTheLowByteUp) {
    Color c(0x00C08040);  // 0x00BBGGRR
    EXPECT_EQ(c.Red(), 0x40);
    EXPECT_EQ(c.Green(), 0x80);
    EXPECT_EQ(c.Blue(), 0xC0);
    EXPECT_EQ(RGB(0x40, 0x80, 0xC0), c);
    EXPECT_EQ(c.ToQColor(), QColor(0x40, 0x80, 0xC0));
    EXPECT_EQ(Color::FromQColor(QColor(1, 2, 3)), RGB(1, 2, 3));
}

TEST(Color, SystemColoursAreTranslatedBeforeSplitting) {
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Button, QColor(12, 34, 56));
    // This changes the palette for the whole application, so it stays in force for tests that run
    // later in the same process.
    QApplication::setPalette(palette);
    const Color face = SystemColor(kColorButtonFace);
    EXPECT_TRUE(face.IsSystem());
    // Value keeps the system form, while Translated, Red and Blue give the palette colour set
    // above.
    EXPECT_EQ(face.Value(), 0x8000000Fu);
    EXPECT_EQ(face.Translated(), RGB(12, 34, 56));
    EXPECT_EQ(face.Red(), 12);
    EXPECT_EQ(face.Blue(), 56);
    // A system colour Qt has no role for keeps its classic value.
    EXPECT_EQ(SystemColor(26).Translated(), RGB(0, 102, 204));
}

TEST(Color, UntranslatableValuesGiveBlack) {
    EXPECT_EQ(Color(0x800000FFu).Translated(), kBlack);  // no such system colour
    // Here a high byte of 0x01 gives black, and 0x02 keeps the low three bytes as a plain colour.
    EXPECT_EQ(Color(0x01123456u).Translated(), kBlack);
    EXPECT_EQ(Color(0x02123456u).Translated(), Color(0x123456u));
}

TEST(Color, ClampValue) {
    EXPECT_EQ(ClampValue(-5, 0, 100), 0);
    EXPECT_EQ(ClampValue(150, 0, 100), 100);
    EXPECT_EQ(ClampValue(42, 0, 100), 42);
    EXPECT_EQ(ClampValue(5, 3, 1), 1);  // max below min: at least min gives max
}

// BlendColors takes the percentage by reference and writes back its value clamped to 0..100. So
// 150 becomes 100 and returns c2 unchanged, and -5 becomes 0 and returns c1.
TEST(Color, BlendColorsTruncatesAndWritesTheClampedPercentageBack) {
    struct Case {
        quint32 c1, c2;
        int percentage;
        quint32 expected;
        int written;
    };
    const Case cases[] = {
        {0xFF, 0, 50, 0x80, 50},              // 255 + (-255 * 50) / 100 = 128
        {0x112233, 0xFFFFFF, 0, 0x112233, 0},
        {0x112233, 0xFFFFFF, 100, 0xFFFFFF, 100},
        {0x112233, 0x445566, 150, 0x445566, 100},
        {0x112233, 0x445566, -5, 0x112233, 0},
        {0xFFFFFF, 0xE99950, 14, 0xFCF1E7, 14},  // the first shine row of a gel button
    };
    for (const Case& c : cases) {
        // A copy, because the call rewrites it.
        int percentage = c.percentage;
        EXPECT_EQ(BlendColors(Color(c.c1), Color(c.c2), percentage), Color(c.expected))
            << std::hex << c.c1 << " " << c.c2 << std::dec << " " << c.percentage;
        EXPECT_EQ(percentage, c.written);
    }
}

TEST(Color, GradientRoundsHalvesToEvenAndExtendsPastTheEnd) {
    // 0.5 * 1 + 0 = 0.5 -> 0; 0.5 * 3 = 1.5 -> 2; 0.5 * 5 = 2.5 -> 2.
    EXPECT_EQ(GradientColor(RGB(0, 0, 0), RGB(1, 3, 5), 0.5), RGB(0, 2, 2));
    // The fractions 0 and 1 give the two ends exactly.
    EXPECT_EQ(GradientColor(RGB(10, 20, 30), RGB(110, 120, 130), 0.0), RGB(10, 20, 30));
    EXPECT_EQ(GradientColor(RGB(10, 20, 30), RGB(110, 120, 130), 1.0), RGB(110, 120, 130));
    // Four thirds of the way from 226 to 242 is 247.33 -> 247.
    EXPECT_EQ(GradientColor(RGB(226, 226, 218), RGB(242, 241, 238), 4.0 / 3).Red(), 247);
    // Past the end a channel stops at 255.
    EXPECT_EQ(GradientColor(RGB(0, 0, 0), RGB(250, 0, 0), 2.0).Red(), 255);
}

}  // namespace
}  // namespace controls
