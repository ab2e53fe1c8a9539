/*
 * Rounds doubles and four-decimal Currency amounts half to even, reads the leading number of an
 * amount's text, and writes amounts and other values back as plain number text. ReadAmount and
 * ReadWholeNumber both go through ReadLeadingNumber. It keeps the first four decimals exactly and
 * records only the fifth digit and whether any later digit is non-zero, so rounding a read amount
 * needs no floating point.
 */
#include "core/numbers.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace core {

qint64 RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    // Just below 2^63 (about 9.22e18), so the conversion to qint64 below cannot overflow; anything
    // at or past it is held at the limit.
    constexpr double kMax = 9.2e18;
    if (value >= kMax) return std::numeric_limits<qint64>::max();
    if (value <= -kMax) return std::numeric_limits<qint64>::min();
    double floor = std::floor(value);
    double diff = value - floor;
    qint64 whole = qint64(floor);
    if (diff > 0.5) return whole + 1;
    if (diff < 0.5) return whole;
    // An exact half: -2.5 has floor -3 and diff 0.5; -3 is odd, so the result is -2.
    return (whole % 2 == 0) ? whole : whole + 1;
}

Currency Currency::FromDouble(double value) {
    return Currency{RoundHalfEven(value * double(kScale))};
}

qint64 Currency::RoundedWhole() const {
    qint64 quotient = scaled / kScale;  // toward zero
    qint64 remainder = scaled % kScale;
    // Example: scaled -25000 gives quotient -2 and remainder -5000, so twice equals kScale; -2 is
    // even and is returned. Scaled 35000 gives 3, which is odd, so the result is 4.
    qint64 twice = 2 * (remainder < 0 ? -remainder : remainder);
    int direction = scaled < 0 ? -1 : 1;
    if (twice > kScale) return quotient + direction;
    if (twice < kScale) return quotient;
    return (quotient % 2 == 0) ? quotient : quotient + direction;
}

namespace {

// The leading number of a text as it stands, before any rounding.
struct LeadingNumber {
    bool negative = false;
    qint64 whole = 0;            // held at the largest whole amount a Currency can hold
    qint64 fraction = 0;         // the first four decimals, in ten-thousandths
    int firstDropped = -1;       // the fifth decimal, which decides the rounding
    bool droppedBeyond = false;  // any non-zero digit after it

    bool IsWhole() const { return fraction == 0 && firstDropped <= 0 && !droppedBeyond; }
};

LeadingNumber ReadLeadingNumber(const QString& text) {
    // One below the largest whole, so that whole * kScale + 9999 + 1 in ReadAmount still fits in a
    // qint64.
    constexpr qint64 kMaxWhole = std::numeric_limits<qint64>::max() / Currency::kScale - 1;
    auto ignorable = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
    };
    int i = 0;
    const int n = int(text.size());
    auto skip = [&] {
        while (i < n && ignorable(text[i])) ++i;
    };
    skip();
    LeadingNumber number;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        number.negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // skip() after each digit lets blanks sit between digits ("1 500" reads as 1500); a non-ASCII
    // digit, which isDigit accepts, ends the number.
    for (skip(); i < n && text[i].isDigit() && text[i].unicode() < 128; ++i, skip())
        number.whole = std::min(kMaxWhole, number.whole * 10 + (text[i].unicode() - '0'));

    int places = 0;
    if (i < n && text[i] == QLatin1Char('.')) {
        for (++i, skip(); i < n && text[i].isDigit() && text[i].unicode() < 128; ++i, skip()) {
            int digit = text[i].unicode() - '0';
            if (places < 4) {
                number.fraction = number.fraction * 10 + digit;
                ++places;
            } else if (number.firstDropped < 0) {
                number.firstDropped = digit;
            } else if (digit != 0) {
                number.droppedBeyond = true;
            }
        }
    }
    // Pads to ten-thousandths: "1.5" gives fraction 5, then 5000.
    while (places < 4) {
        number.fraction *= 10;
        ++places;
    }
    return number;
}

}  // namespace

Currency ReadAmount(const QString& text) {
    const LeadingNumber number = ReadLeadingNumber(text);
    qint64 scaled = number.whole * Currency::kScale + number.fraction;
    // Half to even on the magnitude before the sign is applied: "0.00005" stays 0, "0.00015"
    // becomes 2, and "0.000051" becomes 1.
    if (number.firstDropped > 5 ||
        (number.firstDropped == 5 && (number.droppedBeyond || scaled % 2 != 0)))
        ++scaled;
    return Currency{number.negative ? -scaled : scaled};
}

std::optional<qint64> ReadWholeNumber(const QString& text) {
    const LeadingNumber number = ReadLeadingNumber(text);
    if (!number.IsWhole()) return std::nullopt;
    return number.negative ? -number.whole : number.whole;
}

double ReadAmountValue(const QString& text) { return ReadAmount(text).ToDouble(); }

QString NumberText(Currency amount) {
    const bool negative = amount.scaled < 0;
    // Negating in unsigned arithmetic also gives the magnitude of the smallest qint64, whose
    // signed negation would overflow.
    const quint64 magnitude =
        negative ? quint64(0) - quint64(amount.scaled) : quint64(amount.scaled);
    QString text = QString::number(magnitude / quint64(Currency::kScale));
    if (const quint64 fraction = magnitude % quint64(Currency::kScale)) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

QString ValueText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            // 'f' with FloatingPointShortest gives the fewest digits that read back to the same
            // double, never in exponent form.
            return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
        case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default: return value.toString();
    }
}

}  // namespace core
