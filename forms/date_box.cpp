#include "forms/date_box.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLocale>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOption>

#include "core/regional_settings.h"
#include "platform/clock/clock.h"

namespace forms {
namespace {

// The arrow the combo boxes beside the box drop their lists with.
QIcon dropArrow(const QWidget& box) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOption option;
    option.initFrom(&box);
    option.rect = pixmap.rect();
    box.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &box);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

DateBox::DateBox(QWidget* parent) : LineBox(parent) {
    // Month, day and year as far as they are typed; whether they make a date is the save's
    // question, so that a half-typed date is still there to be corrected.
    static const QRegularExpression typed(
        QStringLiteral("[0-9]{0,2}(/[0-9]{0,2}(/[0-9]{0,4})?)?"));
    setValidator(new QRegularExpressionValidator(typed, this));
    setMaxLength(10);
    QAction* drop = addAction(dropArrow(*this), QLineEdit::TrailingPosition);
    connect(drop, &QAction::triggered, this, &DateBox::showCalendar);
    connect(this, &QLineEdit::textChanged, this, [this] {
        const QDate now = date();
        if (now == held_) return;
        held_ = now;
        emit dateChanged(now);
    });
}

QDate DateBox::date() const {
    const std::optional<QDate> typed = core::ParseUsDate(text());
    if (!typed || *typed < first_ || *typed > last_) return {};
    return *typed;
}

void DateBox::setDate(const QDate& date) {
    setText(date.isValid() ? core::UsShortDate(date) : QString());
}

bool DateBox::isEmpty() const { return text().trimmed().isEmpty(); }

void DateBox::setRange(const QDate& first, const QDate& last) {
    first_ = first;
    last_ = last;
}

void DateBox::showCalendar() {
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // Weeks begin on Sunday in the regional settings the program keeps (United States
        // English), as the dates are typed in their month/day/year.
        calendar_->setFirstDayOfWeek(Qt::Sunday);
        // Month and day names in the same form as the date beside it, whatever the machine's
        // locale.
        calendar_->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        connect(calendar_, &QCalendarWidget::clicked, this, &DateBox::takePicked);
        connect(calendar_, &QCalendarWidget::activated, this, &DateBox::takePicked);
    }
    calendar_->setDateRange(first_, last_);
    const QDate held = date();
    const QDate shown = held.isValid() ? held : platform::Today();
    calendar_->setSelectedDate(shown);
    calendar_->setCurrentPage(shown.year(), shown.month());
    calendar_->adjustSize();
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateBox::takePicked(const QDate& date) {
    calendar_->hide();
    setDate(date);
    setFocus(Qt::PopupFocusReason);
    selectAll();
    emit datePicked(date);
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (event->key() == Qt::Key_F4 || altDown) {
        showCalendar();
        return;
    }
    if (event->key() == Qt::Key_Delete && mayBeEmpty_) {
        clear();
        return;
    }
    LineBox::keyPressEvent(event);
}

}  // namespace forms
