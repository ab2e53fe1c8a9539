// The skins' pictures: every one at the size the layout depends on, see-through where the edges
// are rounded, drawn anew at every call, and light or dark enough under the skin's captions for
// them to be read.

#include "controls/ribbon_model.h"
#include "controls/theme_pictures.h"

#include <QtMath>
#include <gtest/gtest.h>

namespace {

using controls::Color;
using controls::ThemePicture;

// Every number in a range shares one size in every skin; pictures 104 to 117 only have to exist.
// Picture 141 is the background: 499 by 157 in skins 0 and 1, and 1 by 1 in skin 2.
TEST(RibbonTheme, EveryPictureHasItsSizeInEverySkin) {
    struct Expected {
        int first, last;
        QSize size;
    };
    const Expected table[] = {
        {101, 101, {11, 142}}, {102, 103, {7, 142}},  {118, 120, {15, 14}},
        {121, 121, {4, 89}},   {122, 123, {5, 89}},   {124, 125, {4, 89}},
        {126, 126, {5, 89}},   {127, 127, {10, 24}},  {128, 128, {18, 24}},
        {129, 130, {10, 24}},  {131, 131, {37, 24}},  {132, 132, {10, 24}},
        {133, 134, {5, 4}},    {135, 135, {3, 66}},   {136, 136, {49, 66}},
        {137, 138, {3, 66}},   {139, 139, {49, 66}},  {140, 140, {3, 66}},
    };
    for (int theme = 0; theme < controls::kSkinCount; ++theme) {
        for (const Expected& e : table)
            for (int number = e.first; number <= e.last; ++number)
                EXPECT_EQ(ThemePicture(theme, number).size(), e.size)
                    << "skin " << theme << " picture " << number;
        for (int number = 104; number <= 117; ++number)
            EXPECT_FALSE(ThemePicture(theme, number).isNull()) << number;
    }
    EXPECT_EQ(ThemePicture(0, 141).size(), QSize(499, 157));
    EXPECT_EQ(ThemePicture(1, 141).size(), QSize(499, 157));
    EXPECT_EQ(ThemePicture(2, 141).size(), QSize(1, 1));
}

// A picture counts as see-through when any pixel has alpha 0. For each number from 101 to 141, in
// each skin, that must agree with ThemePictureIsTransparent.
TEST(RibbonTheme, OnlyTheRoundedEdgesAndMarkersAreSeeThrough) {
    for (int theme = 0; theme < controls::kSkinCount; ++theme) {
        for (int number = 101; number <= 141; ++number) {
            const QImage picture = ThemePicture(theme, number);
            bool seeThrough = false;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    seeThrough = seeThrough || qAlpha(picture.pixel(x, y)) == 0;
            EXPECT_EQ(seeThrough, controls::ThemePictureIsTransparent(number))
                << "skin " << theme << " picture " << number;
        }
    }
}

// Skins 3 and -1 and numbers 100 and 142 lie outside the range, and each must raise
// kInvalidPicture. A call that returns instead adds a failure.
TEST(RibbonTheme, NoPictureOutsideTheSkinsAndNumbers) {
    for (auto [theme, number] : {std::pair{3, 101}, {-1, 141}, {0, 100}, {1, 142}}) {
        try {
            ThemePicture(theme, number);
            ADD_FAILURE() << theme << "/" << number;
        } catch (const controls::RibbonError& error) {
            EXPECT_EQ(error.Number(), controls::kInvalidPicture);
        }
    }
}

double Luminance(QColor c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : qPow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The weakest contrast (1 to 21) between a caption colour and the pixels of a region.
double WeakestContrast(Color caption, const QImage& picture, QRect region) {
    // The contrast is (lighter + 0.05) / (darker + 0.05): white on black gives 1.05 / 0.05 = 21,
    // and equal colours give 1. Because it starts at 21, an empty region also yields 21.
    const double text = Luminance(caption.ToQColor());
    double weakest = 21;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const double under = Luminance(picture.pixelColor(x, y));
            const double ratio = (std::max(text, under) + 0.05) / (std::min(text, under) + 0.05);
            weakest = std::min(weakest, ratio);
        }
    return weakest;
}

// Each case pairs a caption colour with the picture drawn under it and the rows where the text
// falls, such as rows 69 to 84 of picture 122's 89 for category captions. Every pixel there must
// reach a ratio of at least 3 against the caption colour.
TEST(RibbonTheme, CaptionsStandOutFromThePicturesUnderThem) {
    for (int theme = 0; theme < controls::kSkinCount; ++theme) {
        const controls::RibbonSkin& skin = *controls::SkinOf(theme);
        SCOPED_TRACE(skin.name.toStdString());
        struct Under {
            const char* what;
            Color caption;
            int picture;
            QRect region;
        };
        const Under cases[] = {
            {"unselected tab on the bar", skin.tabForeColor, 101, QRect(0, 30, 11, 16)},
            {"unselected tab, hovered", skin.tabForeColor, 131, QRect(0, 4, 37, 16)},
            {"selected tab", skin.selectedTabForeColor, 128, QRect(0, 4, 18, 16)},
            {"category caption band", skin.categoryCaptionColor, 122, QRect(0, 69, 5, 16)},
            {"category caption band, hovered", skin.categoryCaptionColor, 125,
             QRect(0, 69, 4, 16)},
            {"button caption on the category", skin.buttonCaptionColor, 122, QRect(0, 4, 5, 60)},
            {"button caption, hovered", skin.buttonCaptionColor, 139, QRect(0, 1, 49, 64)},
            {"button caption, pressed", skin.buttonCaptionColor, 136, QRect(0, 1, 49, 64)},
        };
        for (const Under& u : cases)
            EXPECT_GE(WeakestContrast(u.caption, ThemePicture(theme, u.picture), u.region), 3.0)
                << u.what;
    }
}

}  // namespace
