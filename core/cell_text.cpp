#include "core/cell_text.h"

#include "core/numbers.h"
#include "core/regional_settings.h"

namespace core {

QString CellText(const QVariant& cell) {
    switch (cell.typeId()) {
        case QMetaType::QDate: return UsShortDate(cell.toDate());
        case QMetaType::QDateTime: return UsDateTime(cell.toDateTime());
        case QMetaType::QTime: return UsTime(cell.toTime());
        case QMetaType::Double:
            // Fifteen significant digits, as a spreadsheet shows its numbers: a computed cell
            // such as 150000 * 0.07 carries binary noise past them ("10500.000000000002").
            return ValueText(QString::number(cell.toDouble(), 'g', 15).toDouble());
        default: return ValueText(cell);
    }
}

}  // namespace core

namespace core {

QString UnreadableCellMessage(const platform::workbook::Recordset& rows, int field) {
    const QString reason = platform::workbook::UnreadableReason(rows.Value(field));
    if (reason.isEmpty()) return {};
    return QStringLiteral("Sel %1 tidak dapat dibaca: %2.").arg(rows.CellAddress(field), reason);
}

}  // namespace core
