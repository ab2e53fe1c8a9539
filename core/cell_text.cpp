#include "core/cell_text.h"

#include <charconv>

#include "core/numbers.h"
#include "core/regional_settings.h"

namespace core {
namespace {

// A number as a spreadsheet's General format writes it: fifteen significant digits, all a
// spreadsheet keeps (a computed cell such as 150000 * 0.07 carries binary noise past them,
// "10500.000000000002"), without trailing zeros; plain digits while the rounded number's decimal
// exponent lies from -4 to 14, E notation with a signed exponent of at least two digits beyond
// ("1E+15", "1.79769313486232E+308", "1E-05"). That is the C library's %G at fifteen digits, a
// rule with a name rather than one of our own. On the large side it switches where a
// spreadsheet's General format runs out of its fifteen digits, so every whole number of up to
// fifteen digits (a code, an amount, a date's day number) keeps its digits; on the small side a
// fraction down to 0.0001 keeps the plain form it always had, and a smaller one is written as a
// spreadsheet writes it (1E-20), not as a row of zeros. No number takes more than 22 characters.
// Written without the locale, so the point is always ".". The readers hand on finite numbers only.
QString numberText(double value) {
    if (value == 0) return QStringLiteral("0");  // a spreadsheet shows no "-0"
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, 15);
    QString number = QString::fromLatin1(text, written.ptr - text);
    return number.replace(QLatin1Char('e'), QLatin1Char('E'));
}

}  // namespace

QString CellText(const QVariant& cell) {
    switch (cell.typeId()) {
        case QMetaType::QDate: return UsShortDate(cell.toDate());
        case QMetaType::QDateTime: return UsDateTime(cell.toDateTime());
        case QMetaType::QTime: return UsTime(cell.toTime());
        case QMetaType::Double: return numberText(cell.toDouble());
        default: return ValueText(cell);
    }
}

bool IsLargeNumberInENotation(const QVariant& cell) {
    return cell.typeId() == QMetaType::Double && cell.toDouble() >= 1 &&
           numberText(cell.toDouble()).contains(QLatin1Char('E'));
}

}  // namespace core

namespace core {

QString UnreadableCellMessage(const platform::workbook::Recordset& rows, int field) {
    const QString reason = platform::workbook::UnreadableReason(rows.Value(field));
    if (reason.isEmpty()) return {};
    return QStringLiteral("Sel %1 tidak dapat dibaca: %2.").arg(rows.CellAddress(field), reason);
}

}  // namespace core
