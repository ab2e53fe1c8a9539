// The framed panel's properties: presets, themes, change notices and the stored design.

#include "controls/frames.h"
#include "controls/property_store.h"

#include <gtest/gtest.h>

namespace {

using controls::Color;
using controls::PropertyStore;
using controls::RGB;
using controls::vdFrames;

// Builds a 120 x 80 panel named "vdFrames1" and runs InitProperties before connecting
// PropertyChanged, so `changed` holds only the notices raised by later setters, in the order they
// fire.
struct Placed {
    Placed() {
        panel.setObjectName("vdFrames1");
        panel.resize(120, 80);
        panel.InitProperties();
        QObject::connect(&panel, &vdFrames::PropertyChanged,
                         [this](const QString& name) { changed << name; });
    }
    vdFrames panel;
    QStringList changed;
};

TEST(FramesProperties, ANewPanelStoresOnlyItsZeroGradientColours) {
    Placed placed;
    PropertyStore store;
    placed.panel.WriteProperties(store);
    EXPECT_EQ(store.Keys(), QStringList({"ColorFrom", "ColorTo"}));
    // Reading ColorFrom with a default of Color(1) and getting Color(0) shows that the key holds
    // zero rather than being absent.
    EXPECT_EQ(store.Read(QStringLiteral("ColorFrom"), Color(1)), Color(0));

    vdFrames loaded;
    loaded.setObjectName("vdFrames2");
    // An empty store yields every default; Caption falls back to the object name, which is why the
    // name is set before reading.
    loaded.ReadProperties(PropertyStore());
    EXPECT_EQ(loaded.ColorFrom(), Color(0x9E9EFF));
    EXPECT_EQ(loaded.ColorTo(), Color(0xF0F0FF));
    EXPECT_EQ(loaded.Style(), 1);
    EXPECT_TRUE(loaded.RoundedCorner());
    EXPECT_EQ(loaded.Caption(), "vdFrames2");
    EXPECT_EQ(loaded.TextBoxHeight(), 22);
    EXPECT_EQ(loaded.Alignment(), 2);
    EXPECT_EQ(loaded.IconSize(), 16);
}

// Sets a value for each property on a placed panel, writes them out and reads them into a fresh
// panel with the same name.
TEST(FramesProperties, WhatIsStoredLoadsBackIntoAnotherPanel) {
    Placed placed;
    vdFrames& p = placed.panel;
    p.SetStyle(3);
    p.SetCaption("PEMBAYARAN");
    p.SetTextBoxHeight(30);
    p.SetTextColor(RGB(10, 20, 30));
    p.SetAlignment(1);
    p.SetIconAlignment(1);
    p.SetIconSize(24);
    p.SetThemeColor(4);
    p.SetColorFrom(RGB(1, 2, 3));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(12);
    font.setBold(true);
    p.SetFont(font);
    PropertyStore store;
    p.WriteProperties(store);

    vdFrames loaded;
    loaded.setObjectName("vdFrames1");
    loaded.ReadProperties(store);
    EXPECT_EQ(loaded.Style(), 3);
    EXPECT_EQ(loaded.Caption(), "PEMBAYARAN");
    EXPECT_EQ(loaded.TextBoxHeight(), 30);
    EXPECT_EQ(loaded.TextColor(), RGB(10, 20, 30));
    // TextBoxColor and FillColor are never set here; TextBoxColor matches the style 3 preset
    // checked in StylePresets.
    EXPECT_EQ(loaded.TextBoxColor(), Color(0xB0EFF0));
    EXPECT_EQ(loaded.FillColor(), Color(0xE0FFFF));
    EXPECT_EQ(loaded.Alignment(), 1);
    EXPECT_EQ(loaded.IconAlignment(), 1);
    EXPECT_EQ(loaded.IconSize(), 24);
    EXPECT_EQ(loaded.ThemeColor(), 4);
    // ThemeFrom comes from theme 4, while ColorFrom keeps its own value, so the two do not
    // overwrite each other on load.
    EXPECT_EQ(loaded.ThemeFrom(), RGB(217, 172, 1));
    EXPECT_EQ(loaded.ColorFrom(), RGB(1, 2, 3));
    EXPECT_EQ(loaded.Font().family(), "Tahoma");
    EXPECT_TRUE(loaded.Font().bold());
    EXPECT_EQ(loaded.Font().pointSizeF(), 12);
}

TEST(FramesProperties, StylePresets) {
    struct Case {
        int style;
        Color text, frame, textBox;
        int alignment;
    };
    const Case cases[] = {
        {0, Color(0xCF3603), RGB(195, 195, 195), Color(0xFFFFFF), 0},
        {1, Color(0), Color(0), Color(0xFFFFFF), 2},
        {2, Color(0), Color(0x6A6A6A), Color(0xB0EFF0), 2},
        {3, Color(0), Color(0), Color(0xB0EFF0), 2},
        {4, Color(0), Color(0), Color(0xFFFFFF), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Placed placed;
        vdFrames& p = placed.panel;
        // Height 40, alignment 5 and square corners are set first so that each reset done by the
        // preset shows in the checks; every listed style returns the height to 22.
        p.SetTextBoxHeight(40);
        p.SetAlignment(5);
        p.SetRoundedCorner(false);
        p.SetStyle(c.style);
        EXPECT_EQ(p.TextColor(), c.text);
        EXPECT_EQ(p.FrameColor(), c.frame);
        EXPECT_EQ(p.TextBoxColor(), c.textBox);
        EXPECT_EQ(p.TextBoxHeight(), 22);
        EXPECT_EQ(p.Alignment(), c.alignment);
        // Of the five presets only style 2 rounds the text box and only style 3 rounds the panel
        // corners, overriding the false set above.
        EXPECT_EQ(p.RoundedCornerTxtBox(), c.style == 2);
        EXPECT_EQ(p.RoundedCorner(), c.style == 3);
    }
    // A style outside 0 to 4 is stored and changes nothing else.
    Placed placed;
    placed.panel.SetTextBoxHeight(40);
    placed.panel.SetStyle(9);
    EXPECT_EQ(placed.panel.Style(), 9);
    EXPECT_EQ(placed.panel.TextBoxHeight(), 40);
}

TEST(FramesProperties, Style1ResetsTheStoredThemeButKeepsItsColoursUntilTheNextLoad) {
    Placed placed;
    vdFrames& p = placed.panel;
    p.SetThemeColor(2);
    p.SetStyle(1);
    // After style 1, ThemeColor reads 0 yet ThemeFrom still holds theme 2's colour; only the write
    // and read cycle below recomputes it for theme 0.
    EXPECT_EQ(p.ThemeColor(), 0);
    EXPECT_EQ(p.ThemeFrom(), RGB(181, 197, 143));
    PropertyStore store;
    p.WriteProperties(store);
    p.ReadProperties(store);
    EXPECT_EQ(p.ThemeFrom(), RGB(129, 169, 226));
}

TEST(FramesProperties, ChangeNotices) {
    Placed placed;
    vdFrames& p = placed.panel;
    p.SetThemeColor(0);  // its current value: nothing happens
    // Snapshot of the rendered panel, compared after the caption change to prove that a repaint
    // happened.
    const QImage before = p.Painting();
    p.SetCaption("KAS");  // repaints without a notice
    EXPECT_TRUE(placed.changed.isEmpty());
    EXPECT_NE(p.Painting(), before);
    p.SetThemeColor(3);
    p.SetStyle(2);
    // Notices arrive in call order, and neither the caption change nor the unchanged theme adds
    // one.
    EXPECT_EQ(placed.changed, QStringList({"ThemeColor", "Style"}));
}

// ThemeBorder follows FrameColor only under theme 5 and then tracks later frame changes; ThemeTo
// follows ColorTo under any theme, and under theme 5 ThemeFrom equals ColorFrom.
TEST(FramesProperties, ThemeColoursFollowTheirSources) {
    Placed placed;
    vdFrames& p = placed.panel;
    p.SetFrameColor(RGB(9, 9, 9));
    EXPECT_EQ(p.ThemeBorder(), RGB(0, 0, 128));  // only theme 5 takes the frame colour
    p.SetColorTo(RGB(5, 6, 7));  // whatever the theme
    EXPECT_EQ(p.ThemeTo(), RGB(5, 6, 7));
    p.SetThemeColor(5);
    EXPECT_EQ(p.ThemeBorder(), RGB(9, 9, 9));
    EXPECT_EQ(p.ThemeFrom(), p.ColorFrom());
    p.SetFrameColor(RGB(8, 8, 8));
    EXPECT_EQ(p.ThemeBorder(), RGB(8, 8, 8));
}

TEST(FramesProperties, TheFontTakesBoldItalicNameAndSizeOnly) {
    Placed placed;
    QFont given(QStringLiteral("Verdana"));
    given.setPointSizeF(10);
    given.setItalic(true);
    given.setUnderline(true);
    placed.panel.SetFont(given);
    EXPECT_EQ(placed.panel.Font().family(), "Verdana");
    EXPECT_TRUE(placed.panel.Font().italic());
    // SetFont keeps the family, size, bold and italic flags; the underline on the given font is
    // dropped.
    EXPECT_FALSE(placed.panel.Font().underline());
    EXPECT_EQ(placed.panel.Font().pointSizeF(), 10);
}

}  // namespace
