#include "core/cell_text.h"

#include "core/numbers.h"
#include "core/regional_settings.h"

namespace core {

QString CellText(const QVariant& cell) {
    switch (cell.typeId()) {
        case QMetaType::QDate: return UsShortDate(cell.toDate());
        case QMetaType::QDateTime: return UsDateTime(cell.toDateTime());
        case QMetaType::QTime: return UsTime(cell.toTime());
        default: return ValueText(cell);
    }
}

}  // namespace core
