#pragma once
// The colour type of the custom controls: a 32-bit Windows colour value laid out 0x00BBGGRR (red
// in the low byte). A value 0x800000nn names the system colour nn; it is translated into a colour
// value (from the application's palette where Qt has a role for it) before it is split into
// channels or drawn.

#include <QColor>
#include <QtGlobal>

namespace controls {

class Color {
public:
    constexpr Color() = default;
    constexpr explicit Color(quint32 value) : value_(value) {}

    constexpr quint32 Value() const { return value_; }
    // True for 0x800000nn, a system colour that Translated() resolves.
    constexpr bool IsSystem() const { return (value_ & 0xFF000000u) == 0x80000000u; }

    // The plain colour value: a system colour resolved to its current value; a value that cannot
    // be translated (an unknown system colour or a high byte other than 0, 2 and 0x80) gives
    // black, as the platform's translation does when it fails.
    Color Translated() const;
    int Red() const { return int(Translated().value_ & 0xFF); }
    int Green() const { return int((Translated().value_ >> 8) & 0xFF); }
    int Blue() const { return int((Translated().value_ >> 16) & 0xFF); }
    QColor ToQColor() const { return QColor(Red(), Green(), Blue()); }

    static Color FromQColor(const QColor& color);

    friend constexpr bool operator==(Color a, Color b) = default;

private:
    quint32 value_ = 0;
};

// RGB(r, g, b): each channel keeps its low 8 bits.
constexpr Color RGB(int r, int g, int b) {
    return Color(quint32(r & 0xFF) | (quint32(g & 0xFF) << 8) | (quint32(b & 0xFF) << 16));
}

inline constexpr Color kBlack = RGB(0, 0, 0);
inline constexpr Color kWhite = RGB(255, 255, 255);

// The system colours the controls name (the index is the low byte of 0x800000nn).
inline constexpr Color SystemColor(int index) { return Color(0x80000000u | quint32(index & 0xFF)); }
inline constexpr int kColorButtonFace = 15;
inline constexpr int kColorButtonShadow = 16;
inline constexpr int kColorButtonHighlight = 20;

// min when value < min, else max when value > max, else value (with max < min every value of at
// least min gives max).
int ClampValue(int value, int min, int max);

// The colour `percentage` per cent of the way from c1 to c2; each channel is
// c1 + ((c2 - c1) * percentage) / 100, truncated toward zero. The percentage is clamped to 0..100
// first and the clamped value is written back to the caller's variable.
Color BlendColors(Color c1, Color c2, int& percentage);

// The gradient colour at fraction f from start to end: each channel is the nearest whole number
// (half to even) to f * end + start - f * start. Fractions above 1 extend past the end colour;
// channels are kept to 0..255.
Color GradientColor(Color start, Color end, double fraction);

}  // namespace controls
