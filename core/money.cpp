#include "core/money.h"

namespace core {
namespace {

// Blanks people and spreadsheets put between groups of digits: the plain blank, and the no-break
// and narrow no-break spaces that spreadsheets write as thousands separators and some keyboards
// type.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
}

}  // namespace

MoneyReading ReadMoney(const QString& text) {
    MoneyReading reading;
    bool anyDigit = false;
    for (const QChar c : text) {
        if (isBlank(c)) continue;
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

MoneyReading ReadMoney(const QString& text, EmptyMoney empty) {
    MoneyReading reading = ReadMoney(text);
    if (reading.fault != MoneyFault::Empty || empty == EmptyMoney::Refused) return reading;
    reading.fault = MoneyFault::None;
    if (empty == EmptyMoney::Zero) reading.digits = QStringLiteral("0");
    return reading;
}

namespace {

// The field as a sentence begins with it: a name written in lower case to stand inside one
// ("Isikan jumlah ...") starts the too-large message in upper case.
QString sentenceStart(const QString& field) {
    return field.isEmpty() ? field : field.left(1).toUpper() + field.mid(1);
}

}  // namespace

QString MoneyRefusedMessage(const QString& field, MoneyFault fault) {
    if (fault == MoneyFault::TooManyDigits)
        return QStringLiteral("    %1 terlalu besar, paling banyak %2 angka.   \r\n    Contoh: 150000   ")
            .arg(sentenceStart(field))
            .arg(kMoneyMaxDigits);
    return QStringLiteral(
               "    Isikan %1 dengan angka saja, tanpa titik, koma atau Rp.   \r\n    Contoh: 150000   ")
        .arg(field);
}

QString MoneyCellRefusedMessage(const QString& cell, const QString& field, MoneyFault fault) {
    if (fault == MoneyFault::TooManyDigits)
        return QStringLiteral("Sel %1 (%2) terlalu besar, paling banyak %3 angka.")
            .arg(cell, field)
            .arg(kMoneyMaxDigits);
    return QStringLiteral("Sel %1 (%2) harus angka saja, tanpa titik, koma atau Rp, contoh 150000.")
        .arg(cell, field);
}

}  // namespace core
