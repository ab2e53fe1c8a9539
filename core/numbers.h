#pragma once
// Number rules the whole program shares: rounding, and how an amount stored as text is read.

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <limits>
#include <optional>

namespace core {

// The nearest whole number; an exact half goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
qint64 RoundHalfEven(double value);

// An exact amount with four decimal places, kept as a count of ten-thousandths, so that sums of
// many stored amounts add without drift and are rounded once, at the end.
struct Currency {
    static constexpr qint64 kScale = 10000;
    static constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
    static constexpr qint64 kSmallest = std::numeric_limits<qint64>::min();
    qint64 scaled = 0;

    static constexpr Currency Whole(qint64 units) { return Currency{units * kScale}; }
    static Currency FromDouble(double value);

    // The nearest whole amount, an exact half to the even neighbour.
    qint64 RoundedWhole() const;
    double ToDouble() const { return double(scaled) / kScale; }
    bool IsWhole() const { return scaled % kScale == 0; }

    // A sum past what a Currency holds is held at the largest (or smallest) one, as a read amount
    // is: a report adding the amounts of another program's table never wraps to the other sign.
    Currency& operator+=(Currency other) {
        if (__builtin_add_overflow(scaled, other.scaled, &scaled))
            scaled = other.scaled > 0 ? kLargest : kSmallest;
        return *this;
    }
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return Currency{a.scaled - b.scaled}; }
    friend bool operator==(Currency a, Currency b) = default;
};

// Reads the leading number of a stored amount: "." is the decimal point, the first other
// character ends the number, blanks, tabs and line feeds anywhere are ignored, and a text without
// a leading number reads as 0. So "150.000" is 150 and "1,5" is 1. Digits past the fourth decimal
// are rounded (half to even); an amount too large to hold is held at the largest one.
Currency ReadAmount(const QString& text);
double ReadAmountValue(const QString& text);
// The leading number read the same way, when it is exactly whole: every digit after the point
// is 0, however far it goes ("3.00000" is 3, "2.99999" and "3.00001" are no whole number).
std::optional<qint64> ReadWholeNumber(const QString& text);

// An amount as plain number text: no grouping, "." before a fraction that is kept without
// trailing zeros, "-" before a negative amount ("150", "25.7", "-173.5").
QString NumberText(Currency amount);

// A value as text the way the program joins numbers into texts: plain digits, no grouping, "."
// before a fraction. Texts stay as they are; null gives the empty text.
QString ValueText(const QVariant& value);

}  // namespace core
