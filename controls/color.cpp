/*
 * Resolves colour values to plain RGB and mixes colours. Translated() keeps the low 24 bits of a
 * plain value. For a system colour index it asks PaletteColor for the running application's
 * palette role and falls back to the classic table. Red, Green and Blue go through Translated(),
 * so every channel split and both mixing helpers see resolved colours. BlendColors mixes in
 * integers and writes back the clamped percentage, while GradientColor mixes in doubles and rounds
 * half to even through Channel.
 */
#include "controls/color.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <array>
#include <optional>

#include "core/numbers.h"

namespace controls {
namespace {

// The classic values of the system colours 0..30, used where Qt's palette has no matching role
// or no application runs.
constexpr std::array<Color, 31> kClassicSystemColors = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219),
    RGB(240, 240, 240), RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(180, 180, 180), RGB(244, 247, 252),
    RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255), RGB(240, 240, 240),
    RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234),
    RGB(215, 228, 242), RGB(51, 153, 255),  RGB(240, 240, 240),
};

// The palette role that stands for a system colour on this desktop, when there is one.
std::optional<QColor> PaletteColor(int index) {
    // Without a QGuiApplication there is no palette to ask, and Translated() falls back to the
    // classic table.
    if (!qGuiApp) return std::nullopt;
    const QPalette palette = QGuiApplication::palette();
    // Indexes with no case here, such as 0 to 3, give no value, so the classic colour is used for
    // them.
    switch (index) {
    case 4: return palette.color(QPalette::Window);                        // menu
    case 5: return palette.color(QPalette::Base);                          // window
    case 7: return palette.color(QPalette::WindowText);                    // menu text
    case 8: return palette.color(QPalette::Text);                          // window text
    case 13: return palette.color(QPalette::Highlight);
    case 14: return palette.color(QPalette::HighlightedText);
    case 15: return palette.color(QPalette::Button);                       // button face
    case 16: return palette.color(QPalette::Dark);                         // button shadow
    case 17: return palette.color(QPalette::Disabled, QPalette::Text);     // grey text
    case 18: return palette.color(QPalette::ButtonText);
    case 20: return palette.color(QPalette::Light);                        // button highlight
    case 21: return palette.color(QPalette::Shadow);                       // dark shadow
    case 22: return palette.color(QPalette::Midlight);                     // 3-D light
    case 23: return palette.color(QPalette::ToolTipText);
    case 24: return palette.color(QPalette::ToolTipBase);
    default: return std::nullopt;
    }
}

// Rounds half to even and then clamps, so out-of-range results give 0 or 255 instead of wrapping
// in RGB's low-byte masking; 255.5 rounds to 256 and is kept at 255.
int Channel(double value) {
    qint64 whole = core::RoundHalfEven(value);
    return int(std::clamp<qint64>(whole, 0, 255));
}

}  // namespace

Color Color::Translated() const {
    const quint32 high = value_ >> 24;
    // High bytes 0 and 2 both keep only the low 24 bits, so 0x02123456 gives 0x123456.
    if (high == 0x00 || high == 0x02) return Color(value_ & 0x00FFFFFFu);
    if (high != 0x80) return kBlack;
    const quint32 index = value_ & 0x00FFFFFFu;
    // An index of 31 or more gives black without asking the palette, since the table has no entry
    // for it.
    if (index >= kClassicSystemColors.size()) return kBlack;
    // The palette wins over the table when both have the index.
    if (auto color = PaletteColor(int(index))) return FromQColor(*color);
    return kClassicSystemColors[index];
}

Color Color::FromQColor(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

int ClampValue(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

Color BlendColors(Color c1, Color c2, int& percentage) {
    percentage = ClampValue(percentage, 0, 100);
    // Integer division truncates toward zero: with c1 red 10, c2 red 0 and 50 per cent the channel
    // is 10 + (-500)/100 = 5; from 0 to 255 at 50 it is 127.
    auto mix = [&](int a, int b) { return a + ((b - a) * percentage) / 100; };
    return RGB(mix(c1.Red(), c2.Red()), mix(c1.Green(), c2.Green()), mix(c1.Blue(), c2.Blue()));
}

Color GradientColor(Color start, Color end, double fraction) {
    // Start 0, end 255 and fraction 0.5 give 127.5, rounded half to even to 128; fraction 1.2
    // gives 306, clamped to 255.
    auto mix = [&](int s, int e) { return Channel(fraction * e + s - fraction * s); };
    return RGB(mix(start.Red(), end.Red()), mix(start.Green(), end.Green()),
               mix(start.Blue(), end.Blue()));
}

}  // namespace controls
