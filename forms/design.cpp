/*
 * Small helpers that turn design values into widget settings: fonts resolved to installed
 * families, palette colours, plain-text labels, background painting, centring and the Enter-key
 * test. Each one works only on the widget or event it is given and keeps no state of its own.
 */
#include "forms/design.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include "controls/paint_helpers.h"

namespace forms {

QFont DesignFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return controls::InstalledFont(font);
}

void SetBackground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without auto-fill the palette's Window colour is not painted behind the widget, so the
    // colour set above would not show.
    widget->setAutoFillBackground(true);
}

QLabel* PlainLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

void PaintBackground(QWidget* window, const QColor& backColor, const QPixmap& picture) {
    QPainter painter(window);
    // An invalid colour stands for "no back colour", so the palette's window colour is used
    // instead.
    painter.fillRect(window->rect(), backColor.isValid() ? backColor : window->palette().window().color());
    if (!picture.isNull()) painter.drawPixmap(0, 0, picture);
}

void CentreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window->frameGeometry();
    // Centring the frame geometry rather than the client rect keeps the title bar inside the
    // centred area. The available geometry leaves out the screen's reserved areas.
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

bool IsEnterPress(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace forms
