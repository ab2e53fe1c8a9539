#pragma once
// Money as it is typed or imported: whole rupiah in plain digits. Blanks between the digits are
// dropped (people type "150 000", spreadsheets write a no-break space between the groups);
// anything else (a sign, a point or comma, letters, "Rp") makes the text no amount, since bills
// and cash rows take the amount as it is stored and an amount read the old way ("150.000" as
// 150) is collected and recorded wrongly.
//
// An amount has at most kMoneyMaxDigits digits, under 10^12 rupiah, so that a sum of amounts
// kept in whole rupiah in 64 bits (a payment's total, and its words) holds over nine million of
// the largest. Sums kept in ten-thousandths of a rupiah (core::Currency: the cash report's
// totals) end at about 9.2 * 10^14 rupiah, some nine hundred of the largest amounts; they add
// amounts as stored, which this rule does not bound, and stop at that end instead of wrapping.

#include <QString>

namespace core {

constexpr int kMoneyMaxDigits = 12;

enum class MoneyFault {
    None,
    Empty,          // nothing but blanks; the caller decides whether that is allowed
    NotDigits,      // something other than digits and blanks
    TooManyDigits,  // more than kMoneyMaxDigits digits after leading zeros
};

struct MoneyReading {
    MoneyFault fault = MoneyFault::Empty;
    QString digits;  // the amount as stored: plain digits without leading zeros ("0" for zeros)
    bool Ok() const { return fault == MoneyFault::None; }
    qint64 Value() const { return Ok() ? digits.toLongLong() : 0; }
};

// Reads a typed or imported amount by the rule above.
MoneyReading ReadMoney(const QString& text);

// What an amount left empty (nothing but blanks) stands for where it is typed or imported.
enum class EmptyMoney {
    Refused,  // nothing: it must be filled (a bill's Jumlah)
    Empty,    // the empty text, stored as such (a bill's Dibayar, a cash entry's amounts)
    Zero,     // "0" (a fee account's amount)
};
// Reads an amount by the rule above, taking an empty one as `empty` says.
MoneyReading ReadMoney(const QString& text, EmptyMoney empty);

// What the user is told when the amount of `field` (the field's name as the window shows it,
// "Jumlah", "Bayar") is refused for `fault`: which field, and what to type.
QString MoneyRefusedMessage(const QString& field, MoneyFault fault);

// Why an import refuses a row whose `cell` ("I3") of `field` breaks the rule for `fault`:
// "Sel I3 (Jumlah) harus angka saja, tanpa titik, koma atau Rp, contoh 150000."
QString MoneyCellRefusedMessage(const QString& cell, const QString& field, MoneyFault fault);

}  // namespace core
