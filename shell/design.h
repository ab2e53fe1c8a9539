#pragma once
// Turning the windows' designs into widgets: design sizes are in twips (15 to a pixel on a 96-dpi
// screen) and colours are Windows colour values.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include "controls/color.h"

namespace shell {

inline constexpr int kTwipsPerPixel = 15;

constexpr int Px(double twips) { return int(twips / kTwipsPerPixel + (twips >= 0 ? 0.5 : -0.5)); }
constexpr double Twips(int pixels) { return double(pixels) * kTwipsPerPixel; }
inline QRect PxRect(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

inline QColor WinColor(quint32 value) { return controls::Color(value).ToQColor(); }

QFont DesignFont(const QString& family, double points, bool bold = false);

// Gives a widget a plain background of its own colour.
void SetBackground(QWidget* widget, const QColor& color);
// Sets the colour its text is drawn in.
void SetTextColor(QWidget* widget, const QColor& color);

// Places a top-level window in the middle of the screen it is on.
void CentreOnScreen(QWidget* window);

}  // namespace shell
