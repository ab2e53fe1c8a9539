// Telling dates from plain numbers: a spreadsheet keeps a date as a day number and only its number
// format says that it is a date.

#include <QDateTime>
#include <cmath>

#include "platform/workbook/readers.h"

namespace platform::workbook::detail {

NumberKind KindOfNumberFormat(const QString& pattern, std::size_t builtinId) {
    if (pattern.isEmpty()) {
        // The built-in formats a file may name by number alone.
        if (builtinId >= 14 && builtinId <= 17) return NumberKind::Date;
        if ((builtinId >= 18 && builtinId <= 21) || (builtinId >= 45 && builtinId <= 47))
            return NumberKind::Time;
        if (builtinId == 22) return NumberKind::DateTime;
        return NumberKind::Plain;
    }
    // Only the codes count: quoted text, escaped characters and bracketed parts ([Red], [$Rp-421])
    // say nothing of dates, except the elapsed-time brackets [h], [mm], [ss].
    bool date = false;
    bool time = false;
    bool month = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar ch = pattern[i].toLower();
        if (ch == QLatin1Char('"')) {
            const int close = int(pattern.indexOf(QLatin1Char('"'), i + 1));
            i = close < 0 ? int(pattern.size()) : close;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            ++i;
        } else if (ch == QLatin1Char('[')) {
            const int close = int(pattern.indexOf(QLatin1Char(']'), i + 1));
            const QString inside = pattern.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            if (!inside.isEmpty() && (inside[0] == QLatin1Char('h') || inside[0] == QLatin1Char('m') ||
                                      inside[0] == QLatin1Char('s')))
                time = true;
            i = close < 0 ? int(pattern.size()) : close;
        } else if (ch == QLatin1Char('d') || ch == QLatin1Char('y')) {
            date = true;
        } else if (ch == QLatin1Char('h') || ch == QLatin1Char('s')) {
            time = true;
        } else if (ch == QLatin1Char('m')) {
            month = true;
        }
    }
    if (month && !time) date = true;  // "mmm yyyy"; with hours or seconds "mm" is minutes
    if (date && time) return NumberKind::DateTime;
    if (date) return NumberKind::Date;
    if (time) return NumberKind::Time;
    return NumberKind::Plain;
}

QVariant IsoDateValue(const QString& text) {
    if (text.size() <= 10) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    const QDateTime moment = QDateTime::fromString(text.left(19), Qt::ISODate);
    if (!moment.isValid()) return {};
    if (moment.time() == QTime(0, 0)) return moment.date();
    return moment;
}

QVariant SerialToValue(double serial, NumberKind kind, const QDate& origin) {
    if (!std::isfinite(serial)) return NumberValue(serial);
    if (kind == NumberKind::Plain || !origin.isValid()) return serial;
    // To the nearest second: day numbers carry binary fractions of a day.
    const qint64 seconds = qint64(std::llround(serial * 86400.0));
    qint64 days = seconds / 86400;
    qint64 rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const QDate date = origin.addDays(days);
    const QTime time = QTime(0, 0).addSecs(int(rest));
    switch (kind) {
        case NumberKind::Time:
            if (days == 0) return time;
            return QDateTime(date, time);
        case NumberKind::Date:
            if (rest == 0) return date;
            return QDateTime(date, time);
        default:
            if (rest == 0) return date;
            return QDateTime(date, time);
    }
}

}  // namespace platform::workbook::detail
