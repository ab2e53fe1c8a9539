// The ribbon's tables, its members and its stored properties.

#include "controls/property_store.h"
#include "controls/ribbon.h"

#include <gtest/gtest.h>

namespace {

using controls::Color;
using controls::OKVRibbon;
using controls::RGB;
using controls::RibbonError;

// The pictures are all 32 by 32, with distinct red levels of 10 × i.
QList<QPixmap> Icons(int count) {
    QList<QPixmap> icons;
    for (int i = 0; i < count; ++i) {
        QPixmap icon(32, 32);
        icon.fill(QColor(10 * i, 0, 0));
        icons.append(icon);
    }
    return icons;
}

// Returns the number of the RibbonError the call raises, or 0 when it returns normally; any other
// exception passes through.
int ErrorNumberOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const RibbonError& error) {
        return error.Number();
    }
    return 0;
}

// The 32nd tab, the 32nd category or the 92nd button raises error 9 and leaves the count
// unchanged. Categories name tab "0" and buttons name category "0", and picture 1 exists because
// the list holds one icon.
TEST(RibbonModel, EveryTableTakesItsCapacityAndRefusesOneMoreWithError9) {
    OKVRibbon ribbon;
    ribbon.SetImageList(Icons(1));
    struct Table {
        const char* name;
        int capacity;
        std::function<void(int)> add;
        std::function<int()> count;
    };
    const Table tables[] = {
        {"tabs", 31, [&](int i) { ribbon.AddTab(QString::number(i), "T"); },
         [&] { return ribbon.Model().TabCount(); }},
        {"categories", 31, [&](int i) { ribbon.AddCat(QString::number(i), "0", "C", false); },
         [&] { return ribbon.Model().CatCount(); }},
        {"buttons", 91, [&](int i) { ribbon.AddButton(QString::number(i), "0", "B", 1); },
         [&] { return ribbon.Model().ButtonCount(); }},
    };
    for (const Table& table : tables) {
        SCOPED_TRACE(table.name);
        for (int i = 0; i < table.capacity; ++i) table.add(i);
        EXPECT_EQ(table.count(), table.capacity);
        EXPECT_EQ(ErrorNumberOf([&] { table.add(999); }), 9);
        EXPECT_EQ(table.count(), table.capacity);
    }
    // The last items that fit are stored at indexes 30 and 90 with their own keys.
    EXPECT_EQ(ribbon.Model().Tab(30).TabID, "30");
    EXPECT_EQ(ribbon.Model().Category(30).CatID, "30");
    EXPECT_EQ(ribbon.Model().Button(90).ButID, "90");
}

// Tab and category captions have "\r\n" turned into a space. Button captions keep the break for a
// second line, while the tooltip made from the caption is flattened the same way.
TEST(RibbonModel, TabsAndCategoriesShowOneLineButtonsKeepTheirLineBreaks) {
    OKVRibbon ribbon;
    ribbon.SetImageList(Icons(1));
    ribbon.AddTab("t", "DATA\r\nSISWA");
    ribbon.AddCat("c", "t", "DATA\r\nSISWA", false);
    ribbon.AddButton("b", "c", "DATA\r\nSISWA", 1);
    ribbon.AddButton("b2", "c", "DATA\r\nSISWA", 1, true, "Buka\r\ndaftar");
    EXPECT_EQ(ribbon.Model().Tab(0).TabCaption, "DATA SISWA");
    EXPECT_EQ(ribbon.Model().Category(0).CatCaption, "DATA SISWA");
    EXPECT_EQ(ribbon.Model().Button(0).ButCaption, "DATA\r\nSISWA");
    EXPECT_EQ(ribbon.Model().Button(0).ButToolTip, "DATA SISWA");
    // A tooltip of its own replaces the caption's.
    EXPECT_EQ(ribbon.Model().Button(1).ButToolTip, "Buka daftar");
    EXPECT_TRUE(ribbon.Model().Button(1).ButMore);
}

// A tab with an empty key is not selected. The next tab with a key is, and later tabs do not
// replace it.
TEST(RibbonModel, TheFirstTabWithAKeyBecomesTheSelectedOne) {
    OKVRibbon ribbon;
    ribbon.AddTab("", "KOSONG");
    EXPECT_EQ(ribbon.Model().SelectedTab(), "");
    ribbon.AddTab("1", "MENU");
    ribbon.AddTab("2", "LAIN");
    EXPECT_EQ(ribbon.Model().SelectedTab(), "1");
}

TEST(RibbonModel, AButtonWhoseIconIsMissingIsStoredWithoutIconAndTheFailureRaised) {
    struct Case {
        const char* name;
        std::optional<int> iconsInList;
        int picture;
        int expectedError;
    };
    // Pictures count from 1: with three icons, 0 and 4 raise 35600 and 3 succeeds, and with no
    // list at all the error is 91. The button is stored in every case, even though category "c"
    // was never added.
    const Case cases[] = {
        {"no image list", std::nullopt, 1, 91},
        {"picture 0", 3, 0, 35600},
        {"past the last picture", 3, 4, 35600},
        {"the last picture", 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OKVRibbon ribbon;
        if (c.iconsInList) ribbon.SetImageList(Icons(*c.iconsInList));
        EXPECT_EQ(ErrorNumberOf([&] { ribbon.AddButton("b", "c", "B", c.picture, true); }),
                  c.expectedError);
        ASSERT_EQ(ribbon.Model().ButtonCount(), 1);
        const auto& button = ribbon.Model().Button(0);
        EXPECT_EQ(button.ButPicture.isNull(), c.expectedError != 0);
        // The more flag is set only after the icon was found.
        EXPECT_EQ(button.ButMore, c.expectedError == 0);
    }
}

// SetTheme(2) comes first, so an out-of-range value is seen to fall back to skin 0 rather than
// keep the previous skin. The caption pieces at element 0 exist before any tab, category or button
// is added, and they take the skin's colours.
TEST(RibbonModel, ThemeOutOfRangeBecomesZeroAndEachSkinSetsItsColours) {
    struct Case {
        int set, stored;
        Color back, fore, selectedTab, categoryCaption, buttonCaption;
    };
    const Color windowText = controls::SystemColor(8);
    const Case cases[] = {
        {0, 0, RGB(70, 70, 70), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255),
         windowText},
        {1, 1, RGB(142, 176, 218), RGB(21, 66, 139), RGB(21, 66, 139), RGB(62, 106, 184),
         RGB(21, 66, 139)},
        {2, 2, RGB(208, 212, 221), RGB(92, 98, 106), RGB(92, 98, 106), RGB(92, 98, 106),
         RGB(92, 98, 106)},
        {3, 0, RGB(70, 70, 70), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255),
         windowText},
        {-1, 0, RGB(70, 70, 70), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255),
         windowText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        OKVRibbon ribbon;
        ribbon.SetTheme(2);
        ribbon.SetTheme(c.set);
        EXPECT_EQ(ribbon.Theme(), c.stored);
        EXPECT_EQ(ribbon.BackColor(), c.back);
        EXPECT_EQ(ribbon.ForeColor(), c.fore);
        EXPECT_EQ(ribbon.TabForeColor(), c.fore);
        EXPECT_EQ(ribbon.SelectedTabForeColor(), c.selectedTab);
        using A = controls::PieceArrayId;
        EXPECT_EQ(ribbon.Pieces().Find(A::Cat_Caption, 0)->textColor, c.categoryCaption);
        EXPECT_EQ(ribbon.Pieces().Find(A::Button_Caption, 0)->textColor, c.buttonCaption);
    }
}

// Before any SetTheme the back colour is white, yet LoadBackground already gives skin 0's 499 by
// 157 picture, which is dark at its corner.
TEST(RibbonModel, BeforeAnySkinTheBackColourIsWhiteAndTheBackgroundIsTheBlackSkins) {
    OKVRibbon ribbon;
    EXPECT_EQ(ribbon.BackColor(), RGB(255, 255, 255));
    EXPECT_EQ(ribbon.LoadBackground().size(), QSize(499, 157));
    EXPECT_LT(ribbon.LoadBackground().toImage().pixelColor(0, 0).lightness(), 128);
}

// Each call builds a new pixmap, with a new cache key but the same pixels. Skin 2's background is
// a single pixel.
TEST(RibbonModel, LoadBackgroundGivesANewPictureOfTheSkinsSizeAtEveryRead) {
    const QSize sizes[] = {{499, 157}, {499, 157}, {1, 1}};
    for (int theme = 0; theme < 3; ++theme) {
        OKVRibbon ribbon;
        ribbon.SetTheme(theme);
        const QPixmap first = ribbon.LoadBackground();
        const QPixmap second = ribbon.LoadBackground();
        EXPECT_EQ(first.size(), sizes[theme]);
        EXPECT_NE(first.cacheKey(), second.cacheKey());
        EXPECT_EQ(first.toImage(), second.toImage());
    }
}

// Writing skin 0 with nothing else changed stores no key. After skin 2 and ButtonCenter, the keys
// come in this order, colours included. Reading restores the theme and the centring but leaves the
// back colour white, so loading does not apply the skin's colours.
TEST(RibbonModel, StoredPropertiesLeaveOutDefaultsAndLoadWithoutApplyingTheSkin) {
    OKVRibbon designed;
    designed.SetTheme(0);
    controls::PropertyStore store;
    designed.WriteProperties(store);
    EXPECT_TRUE(store.IsEmpty());

    designed.SetTheme(2);
    designed.SetButtonCenter(true);
    designed.WriteProperties(store);
    EXPECT_EQ(store.Keys(), QStringList({"Theme", "ButtonCenter", "BackColor", "ForeColor"}));

    OKVRibbon loaded;
    loaded.ReadProperties(store);
    EXPECT_EQ(loaded.Theme(), 2);
    EXPECT_TRUE(loaded.ButtonCenter());
    EXPECT_EQ(loaded.BackColor(), RGB(255, 255, 255));
}

// ReadProperties keeps 5, where SetTheme would store 0. The failure shows only when LoadBackground
// asks for the picture, raising a RibbonError whose source ends in ".cLoadResPicture".
TEST(RibbonModel, AStoredThemeOutsideTheSkinsLoadsAsItIsAndItsBackgroundFails) {
    controls::PropertyStore store;
    store.Write(QStringLiteral("Theme"), 5);
    OKVRibbon ribbon;
    ribbon.ReadProperties(store);
    EXPECT_EQ(ribbon.Theme(), 5);
    try {
        ribbon.LoadBackground();
        FAIL() << "a skin 5 has no background";
    } catch (const RibbonError& error) {
        EXPECT_TRUE(error.Source().endsWith(".cLoadResPicture")) << error.Source().toStdString();
    }
}

}  // namespace
