#pragma once
// Turning the windows' designs into widgets: design sizes are in twips (the one rule of
// controls/twips.h) and colours are Windows colour values.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include "controls/color.h"
#include "controls/twips.h"

namespace forms {

inline int Px(double twips) { return controls::TwipsToPixels(twips); }
inline double Twips(int pixels) { return controls::PixelsToTwips(pixels); }
inline QRect PxRect(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

inline QColor WinColor(quint32 value) { return controls::Color(value).ToQColor(); }

// The design's font by its design name, resolved to an installed family (Arial to Liberation
// Sans, MS Sans Serif and Tahoma to their stand-ins).
QFont DesignFont(const QString& family, double points, bool bold = false);

// The label every window makes: it shows its text as plain text, never as markup, since a
// label may show a stored text or a path (a title, a name, where a file went) that the user
// could have typed markup into.
QLabel* PlainLabel(QWidget* parent, const QString& text = QString());

// Gives a widget a plain background of its own colour.
void SetBackground(QWidget* widget, const QColor& color);
// Sets the colour its text is drawn in.
void SetTextColor(QWidget* widget, const QColor& color);

// Paints a window's background: its back colour (the palette's while it has none), then its
// picture at the top left (the ribbon's look that list and import windows take).
void PaintBackground(QWidget* window, const QColor& backColor, const QPixmap& picture);

// Whether an event is the Enter key pressed (either Enter key).
bool IsEnterPress(const QEvent* event);

// Places a top-level window in the middle of the screen it is on.
void CentreOnScreen(QWidget* window);

}  // namespace forms
