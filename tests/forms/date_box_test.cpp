// The date box's calendar speaks the program's one form, United States English, on a machine
// whose locale is another.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QLocale>
#include <QTableView>
#include <QToolButton>

#include "forms/date_box.h"
#include "tests/support/qstring_print.h"

namespace {

// The machine's locale for the life of the object.
class MachineLocale {
public:
    // previous_ is built before this body runs, so it holds the default locale as it stood; the
    // destructor puts it back for later tests.
    explicit MachineLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~MachineLocale() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

TEST(DateBoxCalendar, MonthAndDayNamesAreUnitedStatesEnglishWhateverTheLocale) {
    // US English itself is among the locales, so the names must come out the same whatever the
    // default.
    for (const QLocale& machine : {QLocale(QLocale::Indonesian, QLocale::Indonesia),
                                   QLocale(QLocale::German, QLocale::Germany),
                                   QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(machine.name().toStdString());
        MachineLocale locale(machine);
        forms::DateBox box;
        // 17 August 2026 puts August on the month button.
        box.setDate(QDate(2026, 8, 17));
        box.showCalendar();
        QCalendarWidget* calendar = box.calendar();
        ASSERT_NE(calendar, nullptr);
        auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->text(), QStringLiteral("August"));
        // Both parts are found by Qt's own object names; row 0 of the day view's model holds the
        // weekday header, which must start on Sunday.
        auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(days, nullptr);
        QStringList header;
        for (int column = 0; column < 7; ++column)
            header << days->model()->index(0, column).data().toString();
        EXPECT_EQ(header, (QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
        calendar->hide();
    }
}

}  // namespace
