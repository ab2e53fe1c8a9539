#pragma once
// The date box of the input dialogs: a date typed by keys in the regional short form M/d/yyyy
// (8/15/2026), or picked from a calendar that drops down from the box (its arrow, F4 or
// Alt+Down). The box keeps what was typed, whole or not, so that a save can refuse a date that
// is only partly typed or does not exist (2/30/2026) instead of keeping some other date.
//
// Only digits and "/" can be typed; a paste keeps its first line, as in every box. Tabbing into the box selects its text, so typing replaces
// the date. A box that may stay empty empties itself on Delete.

#include <QDate>
#include "forms/line_box.h"

class QCalendarWidget;

namespace forms {

class DateBox : public LineBox {
    Q_OBJECT

public:
    explicit DateBox(QWidget* parent = nullptr);

    // The date the box holds: null while it is empty, partly typed, or not a date of its range.
    QDate date() const;
    // Shows a date in the box; a null date empties it.
    void setDate(const QDate& date);
    bool isEmpty() const;
    // The dates the box takes (the calendar offers no other).
    void setRange(const QDate& first, const QDate& last);
    // Whether Delete empties the box (a date the record may lack).
    void setMayBeEmpty(bool value) { mayBeEmpty_ = value; }

    // Drops the calendar down, on the box's date or, without one, on today's month.
    void showCalendar();
    QCalendarWidget* calendar() const { return calendar_; }

signals:
    // The date the box holds changed: typed whole, set, picked, or no longer a whole date (null).
    void dateChanged(const QDate& date);
    // A day was picked from the calendar (after the box took it).
    void datePicked(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void takePicked(const QDate& date);

    QDate first_ = QDate(1601, 1, 1);
    QDate last_ = QDate(9999, 12, 31);
    bool mayBeEmpty_ = false;
    QDate held_;  // the date last told by dateChanged
    QCalendarWidget* calendar_ = nullptr;
};

}  // namespace forms
