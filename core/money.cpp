#include "core/money.h"

namespace core {

MoneyReading ReadMoney(const QString& text) {
    MoneyReading reading;
    bool anyDigit = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ')) continue;
        // Only ASCII digits: QChar::isDigit would take digits of other scripts, which
        // toLongLong does not read.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            reading.fault = MoneyFault::NotDigits;
            reading.digits.clear();
            return reading;
        }
        anyDigit = true;
        if (reading.digits.isEmpty() && c == QLatin1Char('0')) continue;  // leading zeros
        reading.digits += c;
    }
    if (!anyDigit) return reading;  // Empty
    if (reading.digits.size() > kMoneyMaxDigits) {
        reading.fault = MoneyFault::TooManyDigits;
        reading.digits.clear();
        return reading;
    }
    if (reading.digits.isEmpty()) reading.digits = QStringLiteral("0");
    reading.fault = MoneyFault::None;
    return reading;
}

QString MoneyRefusedMessage(const QString& field, MoneyFault fault) {
    if (fault == MoneyFault::TooManyDigits)
        return QStringLiteral("    %1 terlalu besar, paling banyak %2 angka.   \r\n    Contoh: 150000   ")
            .arg(field)
            .arg(kMoneyMaxDigits);
    return QStringLiteral(
               "    Isikan %1 dengan angka saja, tanpa titik, koma atau Rp.   \r\n    Contoh: 150000   ")
        .arg(field);
}

}  // namespace core
