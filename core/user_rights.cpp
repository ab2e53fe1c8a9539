/*
 * Reads a user's rights from the user's row, turning each asked column's stored value into granted
 * or withheld through HoldsYes.
 */
#include "core/user_rights.h"

#include "core/records.h"

namespace core {

bool HoldsYes(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return false;
    switch (value.typeId()) {
        case QMetaType::Bool: return value.toBool();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        // Any numeric type says Yes when it is not zero, so both 1 and -1 count.
        case QMetaType::Double: return value.toDouble() != 0.0;
        default: break;
    }
    // Every other type, text included, is compared as trimmed lower-case text.
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("yes") ||
           text == QLatin1String("-1") || text == QLatin1String("1");
}

ReadOutcome<std::vector<bool>> ReadUserRights(const QString& userName, const QStringList& columns) {
    const ReadOutcome<Record> row = ReadUserRow(userName);
    if (row.Failed() && !ReadsAsMissing(row.Failure()))
        return ReadOutcome<std::vector<bool>>::Failure(row.Failure());
    std::vector<bool> granted;
    granted.reserve(columns.size());
    for (const QString& column : columns)
        granted.push_back(!row.Found() || !row->Has(column) || HoldsYes(row->Value(column)));
    return ReadOutcome<std::vector<bool>>::Of(std::move(granted));
}

}  // namespace core
